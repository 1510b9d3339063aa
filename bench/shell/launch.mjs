// Launch to the first paint and to the sign-in page painted, and memory 3 s later, for the Zibo
// shell side by side with a bare WebKitGTK window (the floor of this stack: the shell's own web
// view setup and bundle, nothing around them), the same bare window painting a one-line static
// page (the engine's own floor, "trivial") and Chromium in app mode loading the same client build
// from a local server. Runs are interleaved with the order rotated; ratios are taken per run, then
// the median. Also lists the scripts the entry page loads before its sign-in page is interactive.
// Usage: node bench/shell/launch.mjs [runs] [--compare <another app binary>] [--only zibo,compare]
//          [--variant "<label>:<setting>=<value> ..."]...   (after scripts/build)
// A variant is the bare window with engine settings changed (see bare_webkit.cpp), measured
// against the plain bare window: how each setting moves launch and memory, one at a time.
import { spawn, execFile } from "node:child_process";
import { brotliCompressSync } from "node:zlib";
import { promisify } from "node:util";
import { createServer } from "node:http";
import { closeSync, mkdtempSync, openSync, readFileSync, readSync, readdirSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, extname, posix } from "node:path";
import { parseArgs } from "node:util";

const root = resolve(import.meta.dirname, "../..");
const { values: options, positionals } = parseArgs({ allowPositionals: true, options: {
  compare: { type: "string" }, only: { type: "string" }, variant: { type: "string", multiple: true, default: [] },
} });
const runs = Number(positionals[0] ?? 7);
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
  bare: () => [join(root, "build/bench/bare_webkit")],
  trivial: () => [join(root, "build/bench/bare_webkit"), "--trivial-page"],
  chromium: (home) => ["chromium", `--app=${url}`, `--user-data-dir=${join(home, "chromium")}`, "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-sandbox", "--disable-gpu",
    "--window-position=0,0", "--window-size=1080,720", "--no-default-browser-check"],
};
if (options.compare) candidates.compare = () => [resolve(options.compare)];
for (const variant of options.variant) {
  const [label, settings] = variant.split(":");
  candidates[`bare ${label}`] = () => [join(root, "build/bench/bare_webkit"), ...settings.trim().split(/\s+/)];
}
const names = Object.keys(candidates).filter((n) => !options.only || options.only.split(",").includes(n));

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

const MiB = 1024 * 1024;

// PSS: each page's size divided by the number of processes mapping it, machine-wide, so it moves
// with whatever else runs (shared libraries above all).
function pssMiB(pids) {
  let kb = 0;
  for (const pid of pids) {
    try {
      const match = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+)/m);
      if (match) kb += Number(match[1]);
    } catch {}
  }
  return (kb * 1024) / MiB;
}

// The physical pages the process tree uses, each counted once however many of its processes
// map it and whoever else does: the stable figure. Reads every resident mapping's entries in
// /proc/<pid>/pagemap (page frame numbers need root; without them this reports nothing).
function distinctPagesMiB(pids) {
  const frames = new Set();
  const pageSize = 4096;
  const chunk = Buffer.alloc(1 << 20);
  for (const pid of pids) {
    let smaps, fd;
    try {
      smaps = readFileSync(`/proc/${pid}/smaps`, "utf8");
      fd = openSync(`/proc/${pid}/pagemap`, "r");
    } catch {
      continue;
    }
    try {
      let range = null;
      for (const line of smaps.split("\n")) {
        const header = /^([0-9a-f]+)-([0-9a-f]+) /.exec(line);
        if (header) {
          range = [parseInt(header[1], 16) / pageSize, parseInt(header[2], 16) / pageSize];
          continue;
        }
        const rss = /^Rss:\s+(\d+) kB/.exec(line);
        if (!rss || !range || rss[1] === "0") continue;
        for (let page = range[0]; page < range[1]; ) {
          const count = Math.min(range[1] - page, chunk.length / 8);
          const read = readSync(fd, chunk, 0, count * 8, page * 8);
          for (let offset = 0; offset + 8 <= read; offset += 8) {
            const high = chunk.readUInt32LE(offset + 4);
            if (!(high & 0x80000000)) continue; // not present (no swap on these machines)
            const frame = (high & 0x7fffff) * 2 ** 32 + chunk.readUInt32LE(offset);
            if (frame) frames.add(frame);
          }
          page += count;
        }
      }
    } catch {} finally {
      closeSync(fd);
    }
  }
  return (frames.size * pageSize) / MiB;
}

const run = promisify(execFile);
async function launch(name, mode) {
  const home = mkdtempSync(join(tmpdir(), "zibo-bench-"));
  const env = { ...process.env, DISPLAY: display, HOME: home, XDG_CONFIG_HOME: join(home, "c"), XDG_DATA_HOME: join(home, "d"), XDG_STATE_HOME: join(home, "s"), XDG_CACHE_HOME: join(home, "k"), NO_AT_BRIDGE: "1" };
  const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
  env.DBUS_SESSION_BUS_ADDRESS = (await new Promise((r) => bus.stdout.once("data", r))).toString().split("\n")[0];
  try {
    // Asynchronous: the page server lives in this process and must keep answering meanwhile.
    const { stdout } = await run(probe, [mode, reference(name), "30000", "--", ...candidates[name](home)], { env });
    const [ms, firstChangeMs, pid] = stdout.trim().split(" ").map(Number);
    await new Promise((r) => setTimeout(r, 3000));
    const tree = descendants(pid);
    const result = { ms, firstChangeMs, pagesMiB: distinctPagesMiB(tree), pssMiB: pssMiB(tree) };
    for (const p of tree.reverse()) try { process.kill(p, "SIGKILL"); } catch {}
    return result;
  } catch (error) {
    throw new Error(`${name} did not show the sign-in page: ${error.stdout ?? error.message}`);
  } finally {
    bus.kill();
    await new Promise((r) => setTimeout(r, 500));
    rmSync(home, { recursive: true, force: true });
  }
}

const work = mkdtempSync(join(tmpdir(), "zibo-launch-bench-"));
const reference = (name) => join(work, `${name}.picture`);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const results = Object.fromEntries(names.map((n) => [n, []]));
try {
  // What each program shows once the sign-in page has settled: the picture the runs wait for.
  for (const name of names) await launch(name, "settle");
  for (let i = 0; i < runs; i++) {
    const order = [...names.slice(i % names.length), ...names.slice(0, i % names.length)];
    for (const name of order) results[name].push(await launch(name, "match"));
  }
} finally {
  xvfb.kill();
  server.close();
  rmSync(work, { recursive: true, force: true });
}

const table = Object.fromEntries(names.map((n) => [n, {
  "first paint ms": median(results[n].map((r) => r.firstChangeMs)),
  "page painted ms": median(results[n].map((r) => r.ms)),
  "distinct pages MiB": Math.round(median(results[n].map((r) => r.pagesMiB))),
  "PSS MiB": Math.round(median(results[n].map((r) => r.pssMiB))),
}]));
console.log(`${runs} runs, medians ("page painted": the sign-in page; for "trivial", its one-line page)`);
console.table(table);
const ratio = (a, b, field) => median(results[a].map((r, i) => r[field] / results[b][i][field])).toFixed(2);
const floors = new Set(["bare", "trivial", "chromium"]);
if (names.includes("trivial")) {
  console.log("each program against the engine's floor (trivial page), median of per-run ratios:");
  for (const n of names.filter((n) => n !== "trivial")) {
    console.log(`  ${n.padEnd(10)} first paint ${ratio(n, "trivial", "firstChangeMs")}x, page painted ${ratio(n, "trivial", "ms")}x`);
  }
}
const others = names.filter((n) => !floors.has(n) && !n.startsWith("bare "));
for (const a of others) {
  console.log(`${a}: median of per-run ratios`);
  if (names.includes("trivial")) console.log(`  sign-in painted:         ${ratio(a, "trivial", "ms")}x the bare window's trivial page (budget 1.15x)`);
  if (names.includes("chromium")) console.log(`  sign-in painted:         ${ratio(a, "chromium", "ms")}x Chromium (budget 1.0x)`);
  if (names.includes("bare")) console.log(`  sign-in painted:         ${ratio(a, "bare", "ms")}x the bare window with the same client (budget 1.03x)`);
  console.log(`  memory, distinct pages:  ${Math.round(median(results[a].map((r) => r.pagesMiB)))} MiB (budget 240 MiB)` +
    (names.includes("chromium") ? `, ${ratio(a, "chromium", "pagesMiB")}x Chromium` : "") +
    (names.includes("bare") ? `, ${ratio(a, "bare", "pagesMiB")}x bare WebKitGTK` : ""));
  if (names.includes("chromium") && names.includes("bare")) {
    console.log(`  memory, PSS:             ${ratio(a, "chromium", "pssMiB")}x Chromium, ${ratio(a, "bare", "pssMiB")}x bare WebKitGTK`);
  }
}
if (names.includes("zibo") && names.includes("compare")) console.log(`zibo vs compare: launch ${ratio("zibo", "compare", "ms")}x, distinct pages ${ratio("zibo", "compare", "pagesMiB")}x`);
for (const variant of names.filter((n) => n.startsWith("bare ") && names.includes("bare"))) {
  console.log(`${variant} vs bare: launch ${ratio(variant, "bare", "ms")}x, distinct pages ${ratio(variant, "bare", "pagesMiB")}x, PSS ${ratio(variant, "bare", "pssMiB")}x`);
}

// The scripts the entry page loads before its sign-in page can be used: its inline scripts, the
// module scripts and preloads it names, and every chunk those import statically (dynamic imports,
// such as the application loaded after the first paint, are not followed).
function entryScripts() {
  const html = readFileSync(join(clientDir, "index.html"), "utf8");
  const staticImports = (code) => [
    ...[...code.matchAll(/\bimport\s*(?:[^"'();]*?\bfrom\s*)?["']([^"']+)["']/g)].map((m) => m[1]),
    ...[...code.matchAll(/\bexport\s*(?:\*|\{[^}]*\})\s*from\s*["']([^"']+)["']/g)].map((m) => m[1]),
  ];
  const local = (reference, from) => {
    if (/^[a-z][a-z0-9+.-]*:/i.test(reference) || reference.startsWith("//")) return null;
    return posix.normalize(posix.join(posix.dirname(from), reference));
  };
  const inline = [...html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/g)].filter((m) => !/\bsrc=/.test(m[1])).map((m) => m[2]);
  const queue = [
    ...[...html.matchAll(/<script\b[^>]*\bsrc="([^"]+)"/g)].map((m) => local(m[1], "/index.html")),
    ...[...html.matchAll(/<link\b[^>]*\brel="modulepreload"[^>]*\bhref="([^"]+)"/g)].map((m) => local(m[1], "/index.html")),
    ...inline.flatMap((code) => staticImports(code).map((reference) => local(reference, "/index.html"))),
  ].filter(Boolean);
  const scripts = new Map();
  while (queue.length) {
    const path = queue.shift();
    const file = join(clientDir, path);
    if (scripts.has(path) || !file.startsWith(clientDir) || !existsSync(file)) continue;
    const code = readFileSync(file);
    scripts.set(path, code);
    for (const reference of staticImports(code.toString("utf8"))) {
      const next = local(reference, path);
      if (next) queue.push(next);
    }
  }
  return { scripts, inline: inline.map((code) => Buffer.from(code)) };
}
const { scripts, inline } = entryScripts();
const all = [...scripts.values(), ...inline];
const bytes = all.reduce((sum, code) => sum + code.length, 0);
const brotli = all.reduce((sum, code) => sum + brotliCompressSync(code).length, 0);
console.log("scripts the entry page loads before the sign-in page is interactive (bytes before compression):");
for (const [path, code] of scripts) console.log(`  ${String(code.length).padStart(8)}  ${path}`);
if (inline.length) console.log(`  ${String(inline.reduce((sum, code) => sum + code.length, 0)).padStart(8)}  (${inline.length} inline in index.html)`);
console.log(`  ${String(bytes).padStart(8)}  total, ${(bytes / 1024).toFixed(1)} KiB (${(brotli / 1024).toFixed(1)} KiB as Brotli)`);
