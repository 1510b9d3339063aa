// The local work service's budgets, measured side by side with its floor (bench/service/
// floor_server.cpp, a minimal Boost.Beast server giving the same answers) by the same load
// generator in one run, in rounds that alternate which goes first; ratios are per round, then the
// median.
// - Realtime fan-out: N subscribers on one channel, events published through the signed events
//   API; per event the latency of the last receiver, p95 over the events.
// - HTTP: GET /api/auth/permission with a bearer token at a fixed concurrency (requests per second,
//   p50/p99, and the server's CPU time per request), then at a fixed rate (p50/p99).
// Usage: node bench/service/service-bench.mjs [--connections 10000] [--events 40] [--rounds 3]
//          [--concurrency 16] [--requests 20000] [--rate 200] [--seconds 10] [--floor-threads 1]
// Binaries: ZIBO_SERVICE_BIN, else build/service/zibo-service; build/bench/floor_server.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { httpClosedLoop, httpFixedRate, makeGetter, percentile, realtimeFanOut } from "./load.mjs";
import { binary as serviceBinary, demoPassword as password, startService } from "./running-service.mjs";

const root = resolve(import.meta.dirname, "../..");
const { values: options } = parseArgs({
  options: {
    connections: { type: "string", default: "10000" },
    events: { type: "string", default: "40" },
    rounds: { type: "string", default: "3" },
    concurrency: { type: "string", default: "16" },
    requests: { type: "string", default: "20000" },
    rate: { type: "string", default: "200" },
    seconds: { type: "string", default: "10" },
    "floor-threads": { type: "string", default: "1" },
  },
});
const floorBinary = join(root, "build/bench/floor_server");
const app = { id: "zibo-local", key: "zibo-local-key", secret: "zibo-local-secret" };
const work = mkdtempSync(join(tmpdir(), "zibo-service-bench-"));
const children = [];
const stops = [];

const fmt = (ms) => `${ms.toFixed(2)} ms`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function startFloor(binary, args) {
  const child = spawn(binary, args, { stdio: ["ignore", "pipe", "inherit"] });
  children.push(child);
  const lines = createInterface({ input: child.stdout });
  const ready = await new Promise((res, rej) => {
    child.once("exit", (code) => rej(new Error(`${binary} exited with ${code}`)));
    lines.on("line", (line) => {
      const m = /ready: api (\S+) realtime ws:\/\/([\d.]+):(\d+)\//.exec(line);
      if (m) res({ api: m[1], host: m[2], port: Number(m[3]) });
    });
  });
  return { ...ready, pid: child.pid };
}

try {
  const service = await startService();
  stops.push(service.stop);
  const signIn = await (await fetch(`${service.api}/auth`, { method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: "dona@zibo.test", password }) })).json();
  const readPath = `auth/permission?enterprise_id=${signIn.role.enterprise_id}`;
  // The floor answers the service's own answer to the same read.
  const answer = await fetch(`${service.api}/${readPath}`, { headers: { Authorization: `Bearer ${signIn.token}` } });
  writeFileSync(join(work, "answer.json"), await answer.text());
  const floor = await startFloor(floorBinary, ["--body", join(work, "answer.json"), "--threads", options["floor-threads"]]);
  const targets = { service: { ...service, token: signIn.token }, floor: { ...floor, token: "floor" } };
  console.log(`zibo-service ${serviceBinary}; floor ${floorBinary} with ${options["floor-threads"]} thread(s)`);

  const count = Number(options.connections);
  const results = { service: [], floor: [] };
  for (let round = 0; round < Number(options.rounds); round++) {
    for (const name of round % 2 ? ["floor", "service"] : ["service", "floor"]) {
      const target = targets[name];
      const fan = await realtimeFanOut(target, app, count, Number(options.events));
      const get = makeGetter(target, readPath, target.token);
      for (let i = 0; i < 500; i++) await get(); // warm-up
      const closed = await httpClosedLoop(target, get, Number(options.concurrency), Number(options.requests));
      const fixed = await httpFixedRate(get, Number(options.rate), Number(options.seconds));
      results[name].push({ fan, closed, fixed });
    }
  }

  const rows = (name) => results[name].map(({ fan, closed, fixed }) => ({
    lastP95: percentile(fan.lastReceiver, 95), allP95: percentile(fan.latencies, 95), fanCpu: fan.cpuPerEvent,
    perConnection: fan.perConnection, connectSeconds: fan.connectSeconds,
    rps: closed.rps, closedP50: percentile(closed.latencies, 50), closedP99: percentile(closed.latencies, 99),
    cpuUs: closed.cpuPerRequestUs, fixedP50: percentile(fixed.latencies, 50), fixedP99: percentile(fixed.latencies, 99),
  }));
  const byName = { service: rows("service"), floor: rows("floor") };
  const med = (name, field) => median(byName[name].map((r) => r[field]));
  const ratio = (field) => median(byName.service.map((r, i) => r[field] / byName.floor[i][field])).toFixed(2);

  console.log(`${options.rounds} rounds, medians (service | floor | per-round ratio)`);
  console.log(`Realtime fan-out: ${count} subscribers on one channel, ${options.events} events per round`);
  console.log(`  last receiver per event, p95: ${fmt(med("service", "lastP95"))} | ${fmt(med("floor", "lastP95"))} | ${ratio("lastP95")}x (budget: < 100 ms at 10,000)`);
  console.log(`  every receiver, p95:          ${fmt(med("service", "allP95"))} | ${fmt(med("floor", "allP95"))} | ${ratio("allP95")}x`);
  console.log(`  server CPU per event:         ${fmt(med("service", "fanCpu"))} | ${fmt(med("floor", "fanCpu"))} | ${ratio("fanCpu")}x`);
  console.log(`  memory per connection:        ${(med("service", "perConnection") / 1024).toFixed(1)} KiB | ${(med("floor", "perConnection") / 1024).toFixed(1)} KiB`);
  console.log(`HTTP GET /api/${readPath.split("?")[0]}, concurrency ${options.concurrency}, ${options.requests} requests`);
  console.log(`  server CPU per request:       ${med("service", "cpuUs").toFixed(1)} µs | ${med("floor", "cpuUs").toFixed(1)} µs | ${ratio("cpuUs")}x (budget 3x)`);
  console.log(`  requests/s:                   ${med("service", "rps").toFixed(0)} | ${med("floor", "rps").toFixed(0)} | ${ratio("rps")}x`);
  console.log(`  p50, p99:                     ${fmt(med("service", "closedP50"))}, ${fmt(med("service", "closedP99"))} | ${fmt(med("floor", "closedP50"))}, ${fmt(med("floor", "closedP99"))}`);
  console.log(`HTTP at ${options.rate} requests/s for ${options.seconds} s`);
  console.log(`  p50, p99:                     ${fmt(med("service", "fixedP50"))}, ${fmt(med("service", "fixedP99"))} | ${fmt(med("floor", "fixedP50"))}, ${fmt(med("floor", "fixedP99"))} (budget: p99 < 10 ms)`);
} finally {
  for (const child of children) child.kill("SIGTERM");
  for (const stop of stops) stop();
  rmSync(work, { recursive: true, force: true });
}
