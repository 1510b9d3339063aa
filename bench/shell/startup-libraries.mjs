// What each program's UI process loads before it starts its first navigation, and how long its
// dynamic loader takes at start-up: the shell against the bare WebKitGTK window (the floor of
// this stack), under a private Xvfb display and session bus.
// - linked: the libraries `ldd` lists (what the loader maps before main).
// - before the first navigation: the libraries the loader has mapped (LD_DEBUG=files: at start
//   and by dlopen) when the process first calls webkit_web_view_load_uri (its lazy binding,
//   LD_DEBUG=bindings, marks the moment).
// - loader start-up: LD_DEBUG=statistics, in TSC cycles converted with the CPU's clock; the median
//   over the runs, in runs of their own (the debug output above would slow the loader down).
// Usage: node bench/shell/startup-libraries.mjs [runs] [--compare <another app binary>]   (after scripts/build)
import { execFile, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { parseArgs, promisify } from "node:util";

const root = resolve(import.meta.dirname, "../..");
const { values: options, positionals } = parseArgs({ allowPositionals: true, options: { compare: { type: "string" } } });
const runs = Number(positionals[0] ?? 5);
const programs = { zibo: [join(root, "build/shell/app")], bare: [join(root, "build/bench/bare_webkit")] };
if (options.compare) programs.compare = [resolve(options.compare)];
const cpuMhz = Number(/^cpu MHz\s*:\s*([\d.]+)/m.exec(readFileSync("/proc/cpuinfo", "utf8"))?.[1] ?? NaN);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
const display = `:${(await new Promise((r) => xvfb.stdio[3].once("data", r))).toString().trim()}`;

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

// Runs the program with LD_DEBUG=`what` until `done(text of its UI process' debug output)` holds;
// resolves with that text.
async function traced(command, what, done) {
  const home = mkdtempSync(join(tmpdir(), "zibo-startup-libraries-"));
  const env = { ...process.env, DISPLAY: display, HOME: home, XDG_CONFIG_HOME: join(home, "c"), XDG_DATA_HOME: join(home, "d"),
    XDG_STATE_HOME: join(home, "s"), XDG_CACHE_HOME: join(home, "k"), NO_AT_BRIDGE: "1" };
  const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
  env.DBUS_SESSION_BUS_ADDRESS = (await new Promise((r) => bus.stdout.once("data", r))).toString().split("\n")[0];
  const output = join(home, "ld");
  const child = spawn(command[0], command.slice(1), { env: { ...env, LD_DEBUG: what, LD_DEBUG_OUTPUT: output }, stdio: "ignore" });
  try {
    const file = `${output}.${child.pid}`;
    for (const deadline = Date.now() + 30_000; Date.now() < deadline; await sleep(100)) {
      const text = existsSync(file) ? readFileSync(file, "utf8") : "";
      if (done(text)) return text;
    }
    throw new Error(`${command[0]} never got there (LD_DEBUG=${what})`);
  } finally {
    for (const pid of descendants(child.pid).reverse()) try { process.kill(pid, "SIGKILL"); } catch {}
    bus.kill();
    await sleep(300);
    rmSync(home, { recursive: true, force: true });
  }
}

const navigation = /webkit_web_view_load_uri'$/m;
const results = {};
try {
  for (const [name, command] of Object.entries(programs)) {
    const { stdout } = await promisify(execFile)("ldd", [command[0]]);
    const linked = stdout.trim().split("\n").filter((line) => /=>|ld-linux/.test(line)).length;
    const libs = await traced(command, "files,bindings", (text) => navigation.test(text));
    const beforeNavigation = libs.slice(0, libs.search(navigation)).match(/generating link map/g).length;
    const loaderMs = [];
    for (let i = 0; i < runs; i++) {
      const stats = await traced(command, "statistics", (text) => /total startup time in dynamic loader/.test(text));
      const cycles = Number(/total startup time in dynamic loader:\s*(\d+)/.exec(stats)[1]);
      loaderMs.push(cycles / (cpuMhz * 1000));
    }
    results[name] = { linked, "before the first navigation": beforeNavigation, "loader start-up ms": Number(median(loaderMs).toFixed(1)) };
  }
} finally {
  xvfb.kill();
}
console.log(`libraries of each UI process; loader start-up is the median of ${runs} runs (TSC at ${cpuMhz} MHz)`);
console.table(results);
