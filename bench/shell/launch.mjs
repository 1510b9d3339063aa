// Launch to first paint of the entry page, and memory (PSS summed over each program's process
// tree), for the Zibo shell side by side with a bare WebKitGTK window (the floor of this stack)
// and Chromium in app mode, the latter two loading the same client build from a local server.
// Usage: node bench/shell/launch.mjs [runs]   (after scripts/build)
import { spawn, execFile } from "node:child_process";
import { promisify } from "node:util";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, readdirSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, extname } from "node:path";

const root = resolve(import.meta.dirname, "../..");
const runs = Number(process.argv[2] ?? 5);
const clientDir = join(root, "build/client");
const probe = join(root, "build/bench/paint_probe");
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".json": "application/json", ".png": "image/png", ".svg": "image/svg+xml" };

const server = createServer((req, res) => {
  const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
  let file = join(clientDir, path);
  if (!file.startsWith(clientDir) || !existsSync(file) || path.endsWith("/")) file = join(clientDir, "index.html");
  res.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
  res.end(readFileSync(file));
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const url = `http://127.0.0.1:${server.address().port}/`;

const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
const display = `:${(await new Promise((r) => xvfb.stdio[3].once("data", r))).toString().trim()}`;

const candidates = {
  zibo: () => [join(root, "build/shell/app")],
  "bare WebKitGTK": () => [join(root, "build/bench/bare_webkit"), url],
  "Chromium app mode": (home) => ["chromium", `--app=${url}`, `--user-data-dir=${join(home, "chromium")}`, "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-sandbox", "--disable-gpu",
    "--window-position=0,0", "--window-size=1080,720", "--no-default-browser-check"],
};

function descendants(pid) {
  const parents = new Map();
  for (const name of readdirSync("/proc").filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}
  }
  const tree = [pid];
  for (let i = 0; i < tree.length; i++) for (const [child, parent] of parents) if (parent === tree[i]) tree.push(child);
  return tree;
}

function pssMegabytes(pids) {
  let kb = 0;
  for (const pid of pids) {
    try {
      const match = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+)/m);
      if (match) kb += Number(match[1]);
    } catch {}
  }
  return kb / 1024;
}

async function measure(name) {
  const home = mkdtempSync(join(tmpdir(), "zibo-bench-"));
  const env = { ...process.env, DISPLAY: display, HOME: home, XDG_CONFIG_HOME: join(home, "c"), XDG_DATA_HOME: join(home, "d"), XDG_STATE_HOME: join(home, "s"), XDG_CACHE_HOME: join(home, "k"), NO_AT_BRIDGE: "1" };
  const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
  env.DBUS_SESSION_BUS_ADDRESS = (await new Promise((r) => bus.stdout.once("data", r))).toString().split("\n")[0];
  // Asynchronous: the page server lives in this process and must keep answering meanwhile.
  const { stdout } = await promisify(execFile)(probe, ["30000", "--", ...candidates[name](home)], { env });
  const out = stdout.trim().split(" ");
  const [ms, pid] = [Number(out[0]), Number(out[1])];
  await new Promise((r) => setTimeout(r, 3000));
  const tree = descendants(pid);
  const memory = pssMegabytes(tree);
  for (const p of tree.reverse()) try { process.kill(p, "SIGKILL"); } catch {}
  bus.kill();
  await new Promise((r) => setTimeout(r, 500));
  rmSync(home, { recursive: true, force: true });
  return { ms, memory };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const results = Object.fromEntries(Object.keys(candidates).map((n) => [n, { ms: [], memory: [] }]));
for (let i = 0; i < runs; i++) {
  for (const name of Object.keys(candidates)) {  // interleaved, so machine noise hits all alike
    const { ms, memory } = await measure(name);
    results[name].ms.push(ms);
    results[name].memory.push(memory);
  }
}
xvfb.kill();
server.close();

const summary = Object.fromEntries(Object.entries(results).map(([n, r]) => [n, { launchMs: median(r.ms), pssMB: Math.round(median(r.memory)) }]));
console.table(summary);
const z = summary.zibo, bare = summary["bare WebKitGTK"], chrome = summary["Chromium app mode"];
console.log(`launch: ${(z.launchMs / bare.launchMs).toFixed(2)}x bare WebKitGTK (budget 1.15x), ${(z.launchMs / chrome.launchMs).toFixed(2)}x Chromium (budget 0.8x)`);
console.log(`memory: ${(z.pssMB / chrome.pssMB).toFixed(2)}x Chromium (budget 0.6x), ${(z.pssMB / bare.pssMB).toFixed(2)}x bare WebKitGTK`);
