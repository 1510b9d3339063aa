// Starts zibo-service for a benchmark: free loopback ports, a temporary database, the demo seed.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const root = resolve(import.meta.dirname, "../..");
/** The binary measured: ZIBO_SERVICE_BIN, else the preset build's output. */
export const binary = process.env.ZIBO_SERVICE_BIN ?? join(root, "build/service/zibo-service");
export const demoPassword = "bench-pass-123";

/**
 * Resolves once the service is ready; `stderr` is "inherit" or "ignore"; `args` are added options.
 * With `database` the service runs on that file and leaves it in place; `stop()` resolves once
 * the service exited.
 */
export async function startService({ stderr = "inherit", args = [], database } = {}) {
  const dir = database ? null : mkdtempSync(join(tmpdir(), "zibo-service-bench-"));
  const child = spawn(binary, ["--database", database ?? join(dir, "bench.sqlite"), "--http-port", "0", "--realtime-port", "0",
    "--seed-demo", "--demo-password", demoPassword, ...args], { stdio: ["ignore", "pipe", stderr] });
  const lines = createInterface({ input: child.stdout });
  const ready = await new Promise((res, rej) => {
    child.once("exit", (code) => rej(new Error(`zibo-service exited with ${code}`)));
    lines.on("line", (line) => {
      const m = /^zibo-service ready: api (\S+) realtime ws:\/\/([\d.]+):(\d+)\//.exec(line);
      if (m) res({ api: m[1], host: m[2], port: Number(m[3]) });
    });
  });
  const exited = new Promise((done) => child.once("exit", done));
  const stop = async () => {
    child.kill("SIGTERM");
    await exited;
    if (dir) rmSync(dir, { recursive: true, force: true });
  };
  return { ...ready, pid: child.pid, stop };
}
