// Chat sidebar budget: populateFromList and the first render of 2,000 chats in Chromium,
// production build. Builds bench/client, serves it on loopback and reads the page's figures.
// Usage: node bench/client/sidebar-bench.mjs [--chats 2000] [--runs 15]
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import http from "node:http";
import { extname, join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { chromium } from "playwright-core";

const root = resolve(import.meta.dirname, "../..");
const out = join(root, "build/bench-client");
const { values: options } = parseArgs({ options: { chats: { type: "string", default: "2000" }, runs: { type: "string", default: "15" } } });

execFileSync("npx", ["vite", "build", "--config", "bench/client/vite.config.ts"], { cwd: root, stdio: "inherit" });

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
const server = http.createServer((request, response) => {
  const path = new URL(request.url, "http://localhost").pathname;
  const file = join(out, path === "/" ? "index.html" : path);
  if (!file.startsWith(out)) return response.writeHead(404).end();
  let body;
  try {
    body = readFileSync(file);
  } catch {
    return response.writeHead(404).end();
  }
  response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" }).end(body);
});
await new Promise((res) => server.listen(0, "127.0.0.1", res));
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking"] });
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`http://127.0.0.1:${server.address().port}/?chats=${options.chats}&runs=${options.runs}`);
  await page.waitForFunction(() => window.__benchResult !== undefined, null, { timeout: 120_000 });
  const result = await page.evaluate(() => window.__benchResult);
  if (result.error) throw new Error(result.error);
  const ms = (v) => `${v.toFixed(1)} ms`;
  console.log(`Chat sidebar, ${result.chats} chats (${result.rows} rows), ${result.runs} runs after a warm-up`);
  console.log(`  populateFromList + first render (committed): median ${ms(result.renderMedian)}, p95 ${ms(result.renderP95)}`);
  console.log(`  ... including style and layout: median ${ms(result.layoutMedian)}, p95 ${ms(result.layoutP95)} (budget: < 100 ms)`);
} finally {
  await browser.close();
  server.close();
}
