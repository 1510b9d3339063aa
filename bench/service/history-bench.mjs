// A chat's history pages on loopback with many messages in the chat: the newest page and
// older pages by their before_id anchor, as the conversation reads them while scrolling up.
// The demo database is seeded by the service, then #geral is grown with the sqlite3 tool to
// --messages messages (a reply, a reaction and an attachment every so often).
// Usage: node bench/service/history-bench.mjs [--messages 100000] [--requests 500] [--rate 50]
// Binary: ZIBO_SERVICE_BIN, else build/service/zibo-service (after scripts/build).
import { execFileSync, spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import http from "node:http";
import { parseArgs } from "node:util";

const root = resolve(import.meta.dirname, "../..");
const { values: options } = parseArgs({
  options: {
    messages: { type: "string", default: "100000" },
    requests: { type: "string", default: "500" },
    rate: { type: "string", default: "50" },
  },
});
const binary = process.env.ZIBO_SERVICE_BIN ?? join(root, "build/service/zibo-service");
const password = "bench-pass-123";
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
const fmt = (ms) => `${ms.toFixed(2)} ms`;
const now = () => performance.now();

function start(database) {
  const child = spawn(binary, ["--database", database, "--http-port", "0", "--realtime-port", "0", "--seed-demo", "--demo-password", password],
    { stdio: ["ignore", "pipe", "inherit"] });
  const lines = createInterface({ input: child.stdout });
  return new Promise((res, rej) => {
    child.once("exit", (code) => rej(new Error(`zibo-service exited with ${code}`)));
    lines.on("line", (line) => {
      const m = /^zibo-service ready: api (\S+) /.exec(line);
      if (m) res({ api: m[1], stop: () => new Promise((done) => { child.once("exit", done); child.kill("SIGTERM"); }) });
    });
  });
}

// Grows #geral to `count` messages with plain SQL on the stopped service's database.
function growHistory(database, count) {
  const sql = `
BEGIN;
CREATE TEMP TABLE ctx AS SELECT c.id AS chat, (SELECT COUNT(*) FROM chat_messages WHERE chat_id = c.id) AS have,
  (SELECT MIN(user_id) FROM chat_participants WHERE chat_id = c.id) AS a, (SELECT MAX(user_id) FROM chat_participants WHERE chat_id = c.id) AS b
  FROM chats c WHERE c.name = 'geral' LIMIT 1;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count} - (SELECT have FROM ctx))
INSERT INTO chat_messages (uuid, chat_id, user_id, text, sent_at, created_at, updated_at)
  SELECT lower(hex(randomblob(16))), (SELECT chat FROM ctx), CASE WHEN i % 3 = 0 THEN (SELECT a FROM ctx) ELSE (SELECT b FROM ctx) END,
    'Mensagem de histórico número ' || i || ' com **markup** e https://example.com/' || i,
    datetime('now', '-30 days', '+' || (i * 20) || ' seconds'), datetime('now'), datetime('now') FROM n;
UPDATE chat_messages SET parent_id = id - 1 WHERE chat_id = (SELECT chat FROM ctx) AND id % 10 = 0;
INSERT INTO chat_message_reactions (message_id, emoji, user_id, created_at)
  SELECT id, '👍', (SELECT a FROM ctx), datetime('now') FROM chat_messages WHERE chat_id = (SELECT chat FROM ctx) AND id % 7 = 0;
INSERT INTO chat_message_files (uuid, message_id, chat_id, role, position, path, name, mime_type, size, created_at)
  SELECT lower(hex(randomblob(16))), id, chat_id, 'media', 0, 'chat-files/bench.txt', 'nota.txt', 'text/plain', 42, datetime('now')
  FROM chat_messages WHERE chat_id = (SELECT chat FROM ctx) AND id % 25 = 0;
COMMIT;
SELECT chat, (SELECT COUNT(*) FROM chat_messages WHERE chat_id = chat), (SELECT MAX(id) FROM chat_messages WHERE chat_id = chat) FROM ctx;`;
  const [chat, total, newest] = execFileSync("sqlite3", [database], { input: sql, encoding: "utf8" }).trim().split("\n").at(-1).split("|").map(Number);
  return { chat, total, newest };
}

async function signIn(api) {
  const response = await fetch(`${api}/auth`, { method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: "dona@zibo.test", password }) });
  return (await response.json()).token;
}

function getter(api, token) {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 8 });
  return (path) => new Promise((res, rej) => {
    const t0 = now();
    const req = http.get(new URL(`${api}${path}`), { agent, headers: { Authorization: `Bearer ${token}` } }, (response) => {
      let bytes = 0;
      response.on("data", (chunk) => (bytes += chunk.length));
      response.on("end", () => (response.statusCode === 200 ? res({ ms: now() - t0, bytes }) : rej(new Error(`status ${response.statusCode}`))));
    });
    req.on("error", rej);
  });
}

async function main() {
  const dir = mkdtempSync(join(tmpdir(), "zibo-history-bench-"));
  const database = join(dir, "bench.sqlite");
  try {
    const seeding = await start(database);
    await seeding.stop();
    const history = growHistory(database, Number(options.messages));
    const service = await start(database);
    const get = getter(service.api, await signIn(service.api));
    // Anchors spread over the whole history: the newest page, and older pages anywhere.
    const pathFor = (i) => (i % 4 === 0 ? `/chats/${history.chat}/messages?page=1`
      : `/chats/${history.chat}/messages?page=2&before_id=${history.newest - Math.floor(((i * 7919) % history.total))}`);
    const first = await get(pathFor(0));
    for (let i = 0; i < 20; i++) await get(pathFor(i));

    const sequential = [];
    for (let i = 0; i < Number(options.requests); i++) sequential.push((await get(pathFor(i))).ms);
    sequential.sort((a, b) => a - b);

    const paced = [];
    const interval = 1000 / Number(options.rate);
    const started = now();
    const pending = [];
    for (let i = 0; i < Number(options.requests); i++) {
      const due = started + i * interval;
      while (now() < due) await new Promise((r) => setTimeout(r, Math.max(0, due - now())));
      pending.push(get(pathFor(i)).then((r) => paced.push(r.ms)));
    }
    await Promise.all(pending);
    paced.sort((a, b) => a - b);
    await service.stop();

    console.log(`zibo-service ${binary}`);
    console.log(`History pages of a chat with ${history.total} messages (${(first.bytes / 1024).toFixed(0)} KiB per page)`);
    console.log(`  one at a time, ${sequential.length} requests: p50 ${fmt(percentile(sequential, 50))}, p99 ${fmt(percentile(sequential, 99))}`);
    console.log(`  at ${options.rate} requests/s: p50 ${fmt(percentile(paced, 50))}, p99 ${fmt(percentile(paced, 99))} (budget: p99 < 20 ms)`);
  } finally {
    if (!process.env.BENCH_KEEP) rmSync(dir, { recursive: true, force: true });
    else console.log(`kept ${dir}`);
  }
}

await main();
