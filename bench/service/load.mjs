// The load generator shared by the service benchmark's targets: the local work service and its
// floor get exactly the same requests, frames and measurements.
import http from "node:http";
import { readFileSync } from "node:fs";
import WebSocket from "ws";
import PusherServer from "pusher";

export const now = () => performance.now();
export const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];

// CPU time (user + system) a process has used, in milliseconds.
export const cpuMs = (pid) => {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100;
};
const rssKiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]);

/**
 * N raw WebSocket subscribers on one channel, then events published one at a time through the
 * events API with the official server library. Per event, the latency of every receiver and of
 * the last one (publish call to arrival, in this process's clock).
 */
export async function realtimeFanOut(target, app, count, events) {
  const channel = "bench-fanout";
  const baseline = rssKiB(target.pid);
  const sockets = [];
  const latencies = [];
  const lastReceiver = [];
  let pending = null;

  const open = () => new Promise((res, rej) => {
    const ws = new WebSocket(`ws://${target.host}:${target.port}/app/${app.key}?protocol=7&client=bench&version=1`);
    ws.on("error", rej);
    ws.on("message", (raw) => {
      const message = JSON.parse(raw.toString());
      if (message.event === "pusher:connection_established") {
        ws.send(JSON.stringify({ event: "pusher:subscribe", data: { channel } }));
      } else if (message.event === "pusher_internal:subscription_succeeded") {
        res(ws);
      } else if (message.event === "tick" && pending) {
        const latency = now() - JSON.parse(message.data).sentAt;
        latencies.push(latency);
        if (--pending.left === 0) {
          lastReceiver.push(latency);
          pending.done();
        }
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
  const perConnection = ((rssKiB(target.pid) - baseline) * 1024) / count;

  const cpuBefore = cpuMs(target.pid);
  const sdk = new PusherServer({ appId: app.id, key: app.key, secret: app.secret, host: target.host, port: String(target.port), useTLS: false });
  for (let e = 0; e < events; e++) {
    await new Promise((done) => {
      pending = { left: count, done };
      sdk.trigger(channel, "tick", { sentAt: now() });
    });
    await new Promise((r) => setTimeout(r, 100));
  }
  const cpuPerEvent = (cpuMs(target.pid) - cpuBefore) / events;
  for (const ws of sockets) ws.terminate();
  latencies.sort((a, b) => a - b);
  lastReceiver.sort((a, b) => a - b);
  return { connectSeconds, perConnection, latencies, lastReceiver, cpuPerEvent };
}

/** A GET of `path` (under the API base) with the bearer token, timed. */
export function makeGetter(target, path, token) {
  const url = new URL(`${target.api}/${path}`);
  const agent = new http.Agent({ keepAlive: true, maxSockets: 64 });
  return () => new Promise((res, rej) => {
    const t0 = now();
    const req = http.get(url, { agent, headers: { Authorization: `Bearer ${token}` } }, (response) => {
      response.resume();
      response.on("end", () => (response.statusCode === 200 ? res(now() - t0) : rej(new Error(`status ${response.statusCode}`))));
    });
    req.on("error", rej);
  });
}

/** `total` requests at a fixed concurrency, with the target's CPU time per request. */
export async function httpClosedLoop(target, get, concurrency, total) {
  const latencies = [];
  let issued = 0;
  const cpuBefore = cpuMs(target.pid);
  const started = now();
  await Promise.all(Array.from({ length: concurrency }, async () => {
    while (issued++ < total) latencies.push(await get());
  }));
  const seconds = (now() - started) / 1000;
  const cpuPerRequestUs = ((cpuMs(target.pid) - cpuBefore) * 1000) / latencies.length;
  latencies.sort((a, b) => a - b);
  return { rps: latencies.length / seconds, latencies, cpuPerRequestUs };
}

/** Requests started at a fixed rate, whatever the answers' pace (open loop). */
export async function httpFixedRate(get, rate, seconds) {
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
