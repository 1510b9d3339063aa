// Whether one caller's expensive requests make everyone else wait: the latency of an
// unrelated read (GET /api/auth/permission with a valid token, at a fixed rate) while
// nothing else happens, while 8 clients loop wrong-password sign-ins, while 8 clients loop
// sign-ins that succeed (each one a full Argon2id check), and while one client keeps
// posting a deeply nested JSON body.
// Usage: node bench/service/responsiveness.mjs [--seconds 10] [--rate 20] [--attackers 8]
//          [--depth 4000000]
// Binary: ZIBO_SERVICE_BIN, else build/service/zibo-service (after scripts/build).
import http from "node:http";
import { parseArgs } from "node:util";
import { binary, demoPassword, startService as start } from "./running-service.mjs";

const { values: options } = parseArgs({
  options: {
    seconds: { type: "string", default: "10" },
    rate: { type: "string", default: "20" },
    attackers: { type: "string", default: "8" },
    depth: { type: "string", default: "4000000" },
  },
});
const password = demoPassword;
const seconds = Number(options.seconds);

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
const fmt = (ms) => `${ms.toFixed(1)} ms`;
const now = () => performance.now();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One request on its own connection (an agent per role, so nobody queues behind another's socket).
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

async function signIn(api) {
  const response = await fetch(`${api}/auth`, { method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: "dona@zibo.test", password }) });
  const answer = await response.json();
  return { token: answer.token, enterpriseId: answer.role.enterprise_id };
}

// The unrelated read at a fixed rate for the whole run, while `load` runs beside it.
async function measure(api, session, load) {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 16 });
  const url = `${api}/auth/permission?enterprise_id=${session.enterpriseId}`;
  const headers = { Authorization: `Bearer ${session.token}` };
  for (let i = 0; i < 20; i++) await request(agent, url, { headers });  // warm-up

  const stop = { now: false };
  const loadDone = load(stop);
  const latencies = [];
  const inFlight = [];
  const interval = 1000 / Number(options.rate);
  const started = now();
  for (let i = 0; i < Number(options.rate) * seconds; i++) {
    const wait = started + i * interval - now();
    if (wait > 0) await sleep(wait);
    inFlight.push(request(agent, url, { headers }).then((r) => latencies.push(r.status === 200 ? r.ms : Infinity)));
  }
  await Promise.all(inFlight);
  stop.now = true;
  const loadReport = await loadDone;
  agent.destroy();
  latencies.sort((a, b) => a - b);
  return { latencies, loadReport };
}

const idle = async () => "";

// Sign-ins that succeed are never throttled: every one is a full password check.
function rightPasswords(api) {
  return async (stop) => {
    let answered = 0;
    const times = [];
    await Promise.all(Array.from({ length: Number(options.attackers) }, async (_, i) => {
      const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
      const email = ["dona@zibo.test", "gerente@zibo.test", "membro@zibo.test"][i % 3];
      const body = JSON.stringify({ email, password });
      while (!stop.now) {
        const r = await request(agent, `${api}/auth`, { method: "POST", headers: { "Content-Type": "application/json" }, body });
        if (r.status === 200) answered++;
        times.push(r.ms);
      }
      agent.destroy();
    }));
    times.sort((a, b) => a - b);
    return `${answered} sign-ins answered 200; their p50 ${fmt(percentile(times, 50))}`;
  };
}

function wrongPasswords(api) {
  return async (stop) => {
    const statuses = new Map();
    const times = [];
    await Promise.all(Array.from({ length: Number(options.attackers) }, async (_, i) => {
      const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
      // Half guess at real accounts, half at addresses that do not exist.
      const email = i % 2 === 0 ? ["dona@zibo.test", "gerente@zibo.test", "membro@zibo.test"][i % 3] : `ninguem${i}@zibo.test`;
      const body = JSON.stringify({ email, password: `wrong-${i}` });
      while (!stop.now) {
        const r = await request(agent, `${api}/auth`, { method: "POST", headers: { "Content-Type": "application/json" }, body });
        statuses.set(r.status, (statuses.get(r.status) ?? 0) + 1);
        times.push(r.ms);
      }
      agent.destroy();
    }));
    times.sort((a, b) => a - b);
    const counts = [...statuses].sort().map(([s, n]) => `${n}×${s}`).join(", ");
    return `sign-in attempts answered: ${counts}; their p50 ${fmt(percentile(times, 50))}`;
  };
}

function nestedBodies(api) {
  const depth = Number(options.depth);
  const body = "[".repeat(depth) + "]".repeat(depth);
  return async (stop) => {
    const agent = new http.Agent({ keepAlive: false });
    const times = [];
    const statuses = new Set();
    while (!stop.now) {
      const r = await request(agent, `${api}/user-language`, { method: "POST", headers: { "Content-Type": "application/json" }, body });
      times.push(r.ms);
      statuses.add(r.status);
    }
    times.sort((a, b) => a - b);
    return `${times.length} bodies of ${(body.length / 1e6).toFixed(1)} MB nested ${depth} deep answered ${[...statuses].join("/")} in p50 ${fmt(percentile(times, 50))}`;
  };
}

console.log(`zibo-service ${binary}`);
console.log(`Unrelated read: GET /api/auth/permission at ${options.rate}/s for ${seconds} s; a fresh service for each case`);
for (const [name, load] of [
  ["alone", () => idle],
  [`while ${options.attackers} clients loop wrong-password sign-ins`, wrongPasswords],
  [`while ${options.attackers} clients loop right-password sign-ins`, rightPasswords],
  ["while one client posts deeply nested bodies", nestedBodies],
]) {
  const service = await start({ stderr: "ignore" });
  try {
    const session = await signIn(service.api);
    const { latencies, loadReport } = await measure(service.api, session, load(service.api));
    const failed = latencies.filter((ms) => ms === Infinity).length;
    const answered = latencies.filter((ms) => ms !== Infinity);
    console.log(`  ${name}: p50 ${fmt(percentile(answered, 50))}, p99 ${fmt(percentile(answered, 99))}, max ${fmt(answered.at(-1))}${failed ? `, ${failed} failed` : ""}`);
    if (loadReport) console.log(`    ${loadReport}`);
  } finally {
    service.stop();
  }
}
