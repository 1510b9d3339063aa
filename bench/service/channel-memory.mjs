// Memory held for realtime subscriptions, and whether it goes back once the sockets close:
// N sockets each ask for M public channels; the service's resident memory is read before,
// once every answer has arrived, and after all sockets have closed. Run once with the
// service's channel limit as it is and once with a limit above M (as without a limit).
// Usage: node bench/service/channel-memory.mjs [--sockets 20] [--channels 10000] [--settle 3]
// Binary: ZIBO_SERVICE_BIN, else build/service/zibo-service (after scripts/build).
import { readFileSync } from "node:fs";
import { parseArgs } from "node:util";
import WebSocket from "ws";
import { binary, startService } from "./running-service.mjs";

const { values: options } = parseArgs({
  options: {
    sockets: { type: "string", default: "20" },
    channels: { type: "string", default: "10000" },
    settle: { type: "string", default: "12" },
  },
});
const sockets = Number(options.sockets);
const channels = Number(options.channels);
const key = "zibo-local-key";

const rssMiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]) / 1024;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One socket asking for `channels` channels; resolves with how many were granted once every
// subscription has been answered.
function subscriber(service, index) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`ws://${service.host}:${service.port}/app/${key}?protocol=7`);
    let answered = 0;
    let granted = 0;
    ws.on("error", reject);
    ws.on("message", (raw) => {
      const message = JSON.parse(raw.toString());
      if (message.event === "pusher:connection_established") {
        for (let c = 0; c < channels; c++)
          ws.send(JSON.stringify({ event: "pusher:subscribe", data: { channel: `public-s${index}-c${c}` } }));
      } else if (message.event === "pusher_internal:subscription_succeeded" || message.event === "pusher:subscription_error") {
        if (message.event === "pusher_internal:subscription_succeeded") granted++;
        if (++answered === channels) resolve({ ws, granted });
      }
    });
  });
}

async function run(label, args) {
  const service = await startService({ stderr: "ignore", args });
  try {
    await sleep(500);
    const before = rssMiB(service.pid);
    const open = await Promise.all(Array.from({ length: sockets }, (_, i) => subscriber(service, i)));
    const granted = open.reduce((sum, s) => sum + s.granted, 0);
    const subscribed = rssMiB(service.pid);
    await Promise.all(open.map(({ ws }) => new Promise((r) => { ws.once("close", r); ws.close(); })));
    await sleep(Number(options.settle) * 1000);
    const after = rssMiB(service.pid);
    console.log(`${label}: ${granted} subscriptions granted; RSS ${before.toFixed(1)} MiB before, ` +
      `${subscribed.toFixed(1)} MiB subscribed (+${(subscribed - before).toFixed(1)}), ` +
      `${after.toFixed(1)} MiB after closing (+${(after - before).toFixed(1)} kept)`);
  } finally {
    service.stop();
  }
}

console.log(`zibo-service ${binary}: ${sockets} sockets × ${channels} channels each`);
await run("with the default channel limit", []);
await run("with a limit above the ask", ["--max-channels-per-connection", String(channels + 1)]);
