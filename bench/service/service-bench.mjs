// The local work service's budgets: realtime fan-out (N subscribers on one channel,
// delivery latency of events published through the signed events API, and memory
// per connection) and HTTP reads (requests per second and latency percentiles of
// GET /api/auth/permission at a fixed concurrency, and at a fixed rate).
// Usage: node bench/service/service-bench.mjs [--connections 10000] [--events 20]
//          [--concurrency 16] [--requests 20000] [--rate 200] [--seconds 10]
// Binary: ZIBO_SERVICE_BIN, else build/service/zibo-service (after scripts/build).
import { readFileSync } from "node:fs";
import http from "node:http";
import { parseArgs } from "node:util";
import WebSocket from "ws";
import PusherServer from "pusher";
import { binary, demoPassword, startService } from "./running-service.mjs";

const { values: options } = parseArgs({
  options: {
    connections: { type: "string", default: "10000" },
    events: { type: "string", default: "20" },
    concurrency: { type: "string", default: "16" },
    requests: { type: "string", default: "20000" },
    rate: { type: "string", default: "200" },
    seconds: { type: "string", default: "10" },
  },
});
const app = { id: "zibo-local", key: "zibo-local-key", secret: "zibo-local-secret" };
const password = demoPassword;

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
const fmt = (ms) => `${ms.toFixed(2)} ms`;
const now = () => performance.now();
// CPU time (user + system) a process has used, in milliseconds.
const cpuMs = (pid) => {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100;
};
const rssKiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]);

async function realtimeFanOut(service, count, events) {
  const channel = "bench-fanout";
  const baseline = rssKiB(service.pid);
  const sockets = [];
  const latencies = [];
  let pending = null;

  const open = () => new Promise((res, rej) => {
    const ws = new WebSocket(`ws://${service.host}:${service.port}/app/${app.key}?protocol=7&client=bench&version=1`);
    ws.on("error", rej);
    ws.on("message", (raw) => {
      const message = JSON.parse(raw.toString());
      if (message.event === "pusher:connection_established") {
        ws.send(JSON.stringify({ event: "pusher:subscribe", data: { channel } }));
      } else if (message.event === "pusher_internal:subscription_succeeded") {
        res(ws);
      } else if (message.event === "tick" && pending) {
        latencies.push(now() - JSON.parse(message.data).sentAt);
        if (--pending.left === 0) pending.done();
      }
    });
  });

  const started = now();
  for (let i = 0; i < count; i += 250) {
    const batch = Math.min(250, count - i);
    sockets.push(...(await Promise.all(Array.from({ length: batch }, open))));
  }
  const connectSeconds = (now() - started) / 1000;
  await new Promise((r) => setTimeout(r, 500));
  const perConnection = ((rssKiB(service.pid) - baseline) * 1024) / count;

  const cpuBefore = cpuMs(service.pid);
  const sdk = new PusherServer({ appId: app.id, key: app.key, secret: app.secret, host: service.host, port: String(service.port), useTLS: false });
  for (let e = 0; e < events; e++) {
    await new Promise((done) => {
      pending = { left: count, done };
      sdk.trigger(channel, "tick", { sentAt: now() });
    });
    await new Promise((r) => setTimeout(r, 100));
  }
  const serverCpuPerEvent = (cpuMs(service.pid) - cpuBefore) / events;
  for (const ws of sockets) ws.terminate();
  latencies.sort((a, b) => a - b);
  return { connectSeconds, perConnection, latencies, serverCpuPerEvent };
}

async function signIn(service) {
  const response = await fetch(`${service.api}/auth`, { method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: "dona@zibo.test", password }) });
  const body = await response.json();
  return { token: body.token, enterpriseId: body.role.enterprise_id };
}

function makeGetter(service, session) {
  const url = new URL(`${service.api}/auth/permission?enterprise_id=${session.enterpriseId}`);
  const agent = new http.Agent({ keepAlive: true, maxSockets: 64 });
  return () => new Promise((res, rej) => {
    const t0 = now();
    const req = http.get(url, { agent, headers: { Authorization: `Bearer ${session.token}` } }, (response) => {
      response.resume();
      response.on("end", () => (response.statusCode === 200 ? res(now() - t0) : rej(new Error(`status ${response.statusCode}`))));
    });
    req.on("error", rej);
  });
}

async function httpClosedLoop(get, concurrency, total) {
  const latencies = [];
  let issued = 0;
  const started = now();
  await Promise.all(Array.from({ length: concurrency }, async () => {
    while (issued++ < total) latencies.push(await get());
  }));
  const seconds = (now() - started) / 1000;
  latencies.sort((a, b) => a - b);
  return { rps: latencies.length / seconds, latencies };
}

async function httpFixedRate(get, rate, seconds) {
  const latencies = [];
  const inFlight = [];
  const interval = 1000 / rate;
  const started = now();
  for (let i = 0; i < rate * seconds; i++) {
    const due = started + i * interval;
    const wait = due - now();
    if (wait > 0) await new Promise((r) => setTimeout(r, wait));
    inFlight.push(get().then((ms) => latencies.push(ms)));
  }
  await Promise.all(inFlight);
  latencies.sort((a, b) => a - b);
  return { latencies };
}

const service = await startService();
try {
  const count = Number(options.connections);
  console.log(`zibo-service ${binary}`);
  const fan = await realtimeFanOut(service, count, Number(options.events));
  console.log(`Realtime fan-out: ${count} subscribers on one channel, ${options.events} events`);
  console.log(`  connected and subscribed in ${fan.connectSeconds.toFixed(1)} s; service memory ${(fan.perConnection / 1024).toFixed(1)} KiB per connection`);
  console.log(`  service CPU per event (all ${count} frames written): ${fmt(fan.serverCpuPerEvent)}`);
  console.log(`  delivery latency p50 ${fmt(percentile(fan.latencies, 50))}, p95 ${fmt(percentile(fan.latencies, 95))}, max ${fmt(fan.latencies.at(-1))} (budget: p95 < 100 ms at 10,000)`);

  const session = await signIn(service);
  const get = makeGetter(service, session);
  for (let i = 0; i < 500; i++) await get();  // warm-up
  const closed = await httpClosedLoop(get, Number(options.concurrency), Number(options.requests));
  console.log(`HTTP GET /api/auth/permission, concurrency ${options.concurrency}, ${options.requests} requests`);
  console.log(`  ${closed.rps.toFixed(0)} requests/s; p50 ${fmt(percentile(closed.latencies, 50))}, p99 ${fmt(percentile(closed.latencies, 99))}`);
  const fixed = await httpFixedRate(get, Number(options.rate), Number(options.seconds));
  console.log(`HTTP GET /api/auth/permission at ${options.rate} requests/s for ${options.seconds} s`);
  console.log(`  p50 ${fmt(percentile(fixed.latencies, 50))}, p99 ${fmt(percentile(fixed.latencies, 99))} (budget: p99 < 10 ms at 200/s)`);
} finally {
  service.stop();
}
