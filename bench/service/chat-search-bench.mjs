// GET /api/chats/search over many messages: latency percentiles on loopback.
// The demo database is seeded by the service, then grown with the sqlite3 tool to --messages
// messages spread over --channels channels the demo owner takes part in, each message eight
// words of a small vocabulary plus one rarer code word, so that searches range from a few hits
// to many thousands. The full-text index fills itself through its triggers as rows go in.
// Usage: node bench/service/chat-search-bench.mjs [--messages 100000] [--channels 200] [--requests 300]
// Binary: ZIBO_SERVICE_BIN, else build/service/zibo-service (after scripts/build).
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import http from "node:http";
import { parseArgs } from "node:util";
import { binary, demoPassword, startService } from "./running-service.mjs";

const { values: options } = parseArgs({
  options: {
    messages: { type: "string", default: "100000" },
    channels: { type: "string", default: "200" },
    requests: { type: "string", default: "300" },
  },
});
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
const fmt = (ms) => `${ms.toFixed(2)} ms`;
const now = () => performance.now();

const vocabulary = ("reunião planejamento cliente proposta contrato entrega relatório orçamento equipe projeto " +
  "prazo revisão documento apresentação campanha produto lançamento suporte chamado atendimento " +
  "financeiro nota fiscal pagamento fornecedor estoque pedido logística transporte viagem agenda " +
  "treinamento contratação férias benefício reembolso despesa aprovação assinatura jurídico marketing " +
  "vendas meta resultado indicador painel sistema servidor deploy versão teste correção melhoria " +
  "ideia sugestão dúvida problema urgente amanhã hoje semana mês trimestre").split(" ");

function growMessages(database, messages, channels) {
  const words = vocabulary.map((word, i) => `(${i}, '${word}')`).join(", ");
  const pick = (k) => `(SELECT w FROM words WHERE id = (n.i * ${7 + k * 13} + abs(random())) % ${vocabulary.length})`;
  const text = [0, 1, 2, 3, 4, 5, 6, 7].map(pick).join(" || ' ' || ");
  const sql = `
PRAGMA foreign_keys = ON;
BEGIN;
CREATE TEMP TABLE ctx AS SELECT u.id AS owner, e.id AS enterprise, (SELECT COALESCE(MAX(id), 0) FROM chats) AS seeded
  FROM users u JOIN enterprises e ON e.user_id = u.id WHERE u.email = 'dona@zibo.test' LIMIT 1;
CREATE TEMP TABLE words (id INTEGER PRIMARY KEY, w TEXT);
INSERT INTO words VALUES ${words};
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${channels})
INSERT INTO chats (uuid, enterprise_id, kind, name, visibility, color, created_at, updated_at)
  SELECT lower(hex(randomblob(16))), (SELECT enterprise FROM ctx), 'channel', 'busca-' || i,
    CASE WHEN i % 2 = 0 THEN 'public' ELSE 'private' END, '#7c3aed', datetime('now'), datetime('now') FROM n;
INSERT INTO chat_participants (chat_id, user_id, role, created_at, updated_at)
  SELECT id, (SELECT owner FROM ctx), 'owner', datetime('now'), datetime('now') FROM chats WHERE id > (SELECT seeded FROM ctx);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${messages})
INSERT INTO chat_messages (uuid, chat_id, user_id, text, sent_at, created_at, updated_at)
  SELECT lower(hex(randomblob(16))), (SELECT seeded FROM ctx) + 1 + i % ${channels}, (SELECT owner FROM ctx),
    ${text} || ' código' || (i % 5000), datetime('now', '-' || i || ' seconds'), datetime('now'), datetime('now') FROM n;
COMMIT;
SELECT COUNT(*) FROM chat_messages;
SELECT (SELECT seeded FROM ctx) + 1;`;
  const [count, firstChat] = execFileSync("sqlite3", [database], { input: sql, encoding: "utf8" }).trim().split("\n").slice(-2);
  return { count: Number(count), firstChat: Number(firstChat) };
}

async function signIn(api) {
  const response = await fetch(`${api}/auth`, { method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: "dona@zibo.test", password: demoPassword }) });
  const body = await response.json();
  return { token: body.token, enterpriseId: body.role.enterprise_id };
}

function searcher(api, session) {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 4 });
  return (params) => new Promise((res, rej) => {
    const url = new URL(`${api}/chats/search`);
    url.searchParams.set("enterprise_id", String(session.enterpriseId));
    for (const [key, value] of Object.entries(params)) url.searchParams.set(key, String(value));
    const t0 = now();
    const req = http.get(url, { agent, headers: { Authorization: `Bearer ${session.token}` } }, (response) => {
      let body = "";
      response.on("data", (chunk) => (body += chunk));
      response.on("end", () => (response.statusCode === 200
        ? res({ ms: now() - t0, total: JSON.parse(body).total })
        : rej(new Error(`status ${response.statusCode}: ${body}`))));
    });
    req.on("error", rej);
  });
}

async function main() {
  const dir = mkdtempSync(join(tmpdir(), "zibo-search-bench-"));
  const database = join(dir, "bench.sqlite");
  try {
    const seeding = await startService({ database });
    await seeding.stop();
    const grown = growMessages(database, Number(options.messages), Number(options.channels));
    const service = await startService({ database });
    const search = searcher(service.api, await signIn(service.api));

    // Common words (thousands of hits), a rare code word, a prefix and two words together.
    const texts = ["reunião", "cliente proposta", "código1234", "orçam", "deploy versão", "urgente", "relatorio"];
    const cases = [
      ["every chat", (text) => ({ search: text })],
      ["one chat", (text, i) => ({ search: text, chat_id: grown.firstChat + (i % Number(options.channels)) })],
      ["one chat, page 5", (text, i) => ({ search: text, chat_id: grown.firstChat + (i % Number(options.channels)), page: 5 })],
    ];
    console.log(`zibo-service ${binary}`);
    console.log(`GET /api/chats/search over ${grown.count} messages in ${options.channels} channels (budget: p99 < 50 ms)`);
    for (const [label, params] of cases) {
      for (let i = 0; i < 10; i++) await search(params(texts[i % texts.length], i));
      const times = [];
      let hits = 0;
      for (let i = 0; i < Number(options.requests); i++) {
        const answer = await search(params(texts[i % texts.length], i));
        times.push(answer.ms);
        hits += answer.total ?? 0;
      }
      times.sort((a, b) => a - b);
      console.log(`  ${label}, ${times.length} requests: p50 ${fmt(percentile(times, 50))}, p99 ${fmt(percentile(times, 99))}, ` +
        `max ${fmt(times.at(-1))} (${Math.round(hits / times.length)} hits or chats on average)`);
    }
    await service.stop();
  } finally {
    if (!process.env.BENCH_KEEP) rmSync(dir, { recursive: true, force: true });
    else console.log(`kept ${dir}`);
  }
}

await main();
