// GET /api/chats for a user with many chats: latency percentiles on loopback.
// The demo database is seeded by the service, then grown with the sqlite3 tool to
// --chats chats for the demo owner (three quarters channels, a quarter direct chats with
// people added for the purpose), each with a last message and some unread.
// Usage: node bench/service/chat-list-bench.mjs [--chats 2000] [--requests 500] [--rate 50]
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
    chats: { type: "string", default: "2000" },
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
  const child = spawn(binary, ["--database", database, "--http-port", "0", "--realtime-port", "0", "--seed-demo", "--demo-password", password, ...(process.env.BENCH_VERBOSE ? ["--verbose"] : [])],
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

// Grows the owner's chats to `count` with plain SQL on the stopped service's database.
function growChats(database, count) {
  const directs = Math.floor(count / 4);
  const sql = `
PRAGMA foreign_keys = ON;
BEGIN;
CREATE TEMP TABLE ctx AS SELECT u.id AS owner, e.id AS enterprise, (SELECT COALESCE(MAX(id), 0) FROM chats) AS seeded
  FROM users u JOIN enterprises e ON e.user_id = u.id WHERE u.email = 'dona@zibo.test' LIMIT 1;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${directs})
INSERT INTO users (uuid, name, email, password_hash, color, created_at, updated_at)
  SELECT lower(hex(randomblob(16))), 'Pessoa ' || i, 'pessoa' || i || '@bench.test', 'x', 'azul', datetime('now'), datetime('now') FROM n;
INSERT INTO enterprise_users (enterprise_id, user_id, role, created_at, updated_at)
  SELECT (SELECT enterprise FROM ctx), id, 'member', datetime('now'), datetime('now') FROM users WHERE email LIKE '%@bench.test';
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count - directs})
INSERT INTO chats (uuid, enterprise_id, kind, name, visibility, color, created_at, updated_at)
  SELECT lower(hex(randomblob(16))), (SELECT enterprise FROM ctx), 'channel', 'canal-' || i, 'public', '#7c3aed', datetime('now'), datetime('now') FROM n;
INSERT INTO chats (uuid, enterprise_id, kind, name, visibility, direct_key, created_at, updated_at)
  SELECT lower(hex(randomblob(16))), (SELECT enterprise FROM ctx), 'direct', '', 'private', (SELECT owner FROM ctx) || ':' || id, datetime('now'), datetime('now')
  FROM users WHERE email LIKE '%@bench.test';
INSERT INTO chat_participants (chat_id, user_id, role, unread_messages, created_at, updated_at)
  SELECT id, (SELECT owner FROM ctx), 'member', id % 4, datetime('now'), datetime('now') FROM chats WHERE id > (SELECT seeded FROM ctx);
INSERT INTO chat_participants (chat_id, user_id, role, created_at, updated_at)
  SELECT c.id, u.id, 'member', datetime('now'), datetime('now') FROM chats c JOIN users u ON c.direct_key = (SELECT owner FROM ctx) || ':' || u.id
  WHERE c.id > (SELECT seeded FROM ctx);
INSERT INTO chat_messages (uuid, chat_id, user_id, text, sent_at, created_at, updated_at)
  SELECT lower(hex(randomblob(16))), id, (SELECT owner FROM ctx), 'Mensagem de teste do canal ' || id, datetime('now'), datetime('now'), datetime('now')
  FROM chats WHERE id > (SELECT seeded FROM ctx);
COMMIT;
SELECT COUNT(*) FROM chat_participants WHERE user_id = (SELECT owner FROM ctx);`;
  return Number(execFileSync("sqlite3", [database], { input: sql, encoding: "utf8" }).trim().split("\n").at(-1));
}

async function signIn(api) {
  const response = await fetch(`${api}/auth`, { method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: "dona@zibo.test", password }) });
  const body = await response.json();
  return { token: body.token, enterpriseId: body.role.enterprise_id };
}

function getter(api, session) {
  const url = new URL(`${api}/chats?enterprise_id=${session.enterpriseId}`);
  const agent = new http.Agent({ keepAlive: true, maxSockets: 8 });
  return () => new Promise((res, rej) => {
    const t0 = now();
    const req = http.get(url, { agent, headers: { Authorization: `Bearer ${session.token}` } }, (response) => {
      let bytes = 0;
      response.on("data", (chunk) => (bytes += chunk.length));
      response.on("end", () => (response.statusCode === 200 ? res({ ms: now() - t0, bytes }) : rej(new Error(`status ${response.statusCode}`))));
    });
    req.on("error", rej);
  });
}

async function main() {
  const count = Number(options.chats);
  const dir = mkdtempSync(join(tmpdir(), "zibo-chat-bench-"));
  const database = join(dir, "bench.sqlite");
  try {
    const seeding = await start(database);
    await seeding.stop();
    const chats = growChats(database, count);
    const service = await start(database);
    const get = getter(service.api, await signIn(service.api));
    const first = await get();
    for (let i = 0; i < 20; i++) await get();

    const sequential = [];
    for (let i = 0; i < Number(options.requests); i++) sequential.push((await get()).ms);
    sequential.sort((a, b) => a - b);

    const paced = [];
    const interval = 1000 / Number(options.rate);
    const started = now();
    const pending = [];
    for (let i = 0; i < Number(options.requests); i++) {
      const due = started + i * interval;
      while (now() < due) await new Promise((r) => setTimeout(r, Math.max(0, due - now())));
      pending.push(get().then((r) => paced.push(r.ms)));
    }
    await Promise.all(pending);
    paced.sort((a, b) => a - b);
    await service.stop();

    console.log(`zibo-service ${binary}`);
    console.log(`GET /api/chats for a user with ${chats} chats (${(first.bytes / 1024).toFixed(0)} KiB per answer)`);
    console.log(`  one at a time, ${sequential.length} requests: p50 ${fmt(percentile(sequential, 50))}, p99 ${fmt(percentile(sequential, 99))}`);
    console.log(`  at ${options.rate} requests/s: p50 ${fmt(percentile(paced, 50))}, p99 ${fmt(percentile(paced, 99))} (budget: p99 < 20 ms)`);
  } finally {
    if (!process.env.BENCH_KEEP) rmSync(dir, { recursive: true, force: true });
    else console.log(`kept ${dir}`);
  }
}

await main();
