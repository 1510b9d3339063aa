// Whether link previews of pages that never answer make everyone else wait: sign-ins that
// succeed (one after another, each a full Argon2id check) and an unrelated read
// (GET /api/auth/permission at a fixed rate), measured alone and while --previews previews of
// a page that accepts the connection and never answers are kept in flight (each one asked
// again as soon as it is answered), from the three demo accounts.
// Usage: node bench/service/link-preview-bench.mjs [--seconds 20] [--rate 20] [--previews 50]
// Binary: ZIBO_SERVICE_BIN, else build/service/zibo-service (after scripts/build).
import http from "node:http";
import { parseArgs } from "node:util";
import { binary, demoPassword as password, startService as start } from "./running-service.mjs";

const { values: options } = parseArgs({
  options: {
    seconds: { type: "string", default: "20" },
    rate: { type: "string", default: "20" },
    previews: { type: "string", default: "50" },
  },
});
const seconds = Number(options.seconds);
const accounts = ["dona@zibo.test", "gerente@zibo.test", "membro@zibo.test"];
// The hanging page lives on a second loopback address, the one the service is told to allow.
const pageHost = "127.0.0.2";

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
const fmt = (ms) => (ms === undefined ? "—" : `${ms.toFixed(1)} ms`);
const now = () => performance.now();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function request(agent, url, { method = "GET", headers = {}, body } = {}) {
  return new Promise((res) => {
    const t0 = now();
    const req = http.request(url, { method, agent, headers }, (response) => {
      response.resume();
      response.on("end", () => res({ status: response.statusCode, ms: now() - t0 }));
    });
    req.on("error", () => res({ status: 0, ms: now() - t0 }));
    if (body) req.write(body);
    req.end();
  });
}

async function signIn(api, email) {
  const response = await fetch(`${api}/auth`, { method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email, password }) });
  const answer = await response.json();
  return { token: answer.token, enterpriseId: answer.role.enterprise_id };
}

// A page server that takes every connection and never answers.
async function hangingPages() {
  const sockets = new Set();
  const server = http.createServer(() => {});
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise((done) => server.listen(0, pageHost, done));
  return {
    port: server.address().port,
    close: () => {
      for (const socket of sockets) socket.destroy();
      server.close();
    },
  };
}

// Keeps `count` previews in flight until stopped; reports how they were answered by then
// (those still waiting are dropped with their connections).
function previews(api, sessions, pagePort, count) {
  return (stop) => {
    const statuses = new Map();
    const agents = [];
    let asked = 0;
    for (let slot = 0; slot < count; slot++) {
      const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
      agents.push(agent);
      const headers = { Authorization: `Bearer ${sessions[slot % sessions.length].token}` };
      (async () => {
        while (!stop.now) {
          const page = encodeURIComponent(`http://${pageHost}:${pagePort}/hang/${slot}-${asked++}`);
          const r = await request(agent, `${api}/link-preview?url=${page}`, { headers });
          if (!stop.now) statuses.set(r.status, (statuses.get(r.status) ?? 0) + 1);
        }
      })();
    }
    return () => {
      for (const agent of agents) agent.destroy();
      const counts = [...statuses].sort().map(([s, n]) => `${n}×${s}`).join(", ");
      return `${count} previews kept in flight; answered meanwhile: ${counts || "none"}`;
    };
  };
}

// Sign-ins one after another and the unrelated read at a fixed rate, for the whole run.
async function measure(api, session, load) {
  const readAgent = new http.Agent({ keepAlive: true, maxSockets: 16 });
  const signInAgent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const url = `${api}/auth/permission?enterprise_id=${session.enterpriseId}`;
  const headers = { Authorization: `Bearer ${session.token}` };
  for (let i = 0; i < 20; i++) await request(readAgent, url, { headers });  // warm-up

  const stop = { now: false };
  const endLoad = load(stop);
  await sleep(1000);  // let the load build up before measuring
  const reads = [];
  const signIns = [];
  const signing = (async () => {
    const body = JSON.stringify({ email: accounts[1], password });
    const until = now() + seconds * 1000;
    while (now() < until) {
      const r = await request(signInAgent, `${api}/auth`, { method: "POST", headers: { "Content-Type": "application/json" }, body });
      signIns.push(r.status === 200 ? r.ms : Infinity);
    }
  })();
  const inFlight = [];
  const interval = 1000 / Number(options.rate);
  const started = now();
  for (let i = 0; i < Number(options.rate) * seconds; i++) {
    const wait = started + i * interval - now();
    if (wait > 0) await sleep(wait);
    inFlight.push(request(readAgent, url, { headers }).then((r) => reads.push(r.status === 200 ? r.ms : Infinity)));
  }
  await Promise.all(inFlight);
  await signing;
  stop.now = true;
  const loadReport = endLoad();
  readAgent.destroy();
  signInAgent.destroy();
  return { reads: reads.sort((a, b) => a - b), signIns: signIns.sort((a, b) => a - b), loadReport };
}

function line(name, sorted) {
  const failed = sorted.filter((ms) => ms === Infinity).length;
  const answered = sorted.filter((ms) => ms !== Infinity);
  return `${name} (${answered.length}): p50 ${fmt(percentile(answered, 50))}, p99 ${fmt(percentile(answered, 99))}, max ${fmt(answered.at(-1))}${failed ? `, ${failed} failed` : ""}`;
}

const pages = await hangingPages();
console.log(`zibo-service ${binary}`);
console.log(`Sign-ins one after another and GET /api/auth/permission at ${options.rate}/s for ${seconds} s; a fresh service for each case`);
try {
  for (const [name, withPreviews] of [
    ["alone", false],
    [`while ${options.previews} previews of a page that never answers are in flight`, true],
  ]) {
    const service = await start({ stderr: "ignore", args: ["--link-preview-allow", pageHost] });
    try {
      const sessions = [];
      for (const email of accounts) sessions.push(await signIn(service.api, email));
      const load = withPreviews ? previews(service.api, sessions, pages.port, Number(options.previews)) : () => () => "";
      const result = await measure(service.api, sessions[0], load);
      console.log(`  ${name}:`);
      console.log(`    ${line("sign-ins", result.signIns)}`);
      console.log(`    ${line("unrelated reads", result.reads)}`);
      if (result.loadReport) console.log(`    ${result.loadReport}`);
    } finally {
      await service.stop();
    }
  }
} finally {
  pages.close();
}
