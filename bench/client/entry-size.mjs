// The scripts the entry page fetches before its sign-in page is interactive (the boot layer's
// form wired), listed with their sizes before compression, in Chromium against the client build
// (build/client). Fails (exit status 1) above the budget, so a change that pulls a heavy module
// into the entry shows at once.
// Usage: node bench/client/entry-size.mjs [--budget-kib 250]   (after scripts/build)
import { readFileSync } from "node:fs";
import http from "node:http";
import { extname, join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { chromium } from "playwright-core";

const { values } = parseArgs({ options: { "budget-kib": { type: "string", default: "250" } } });
const budget = Number(values["budget-kib"]) * 1024;
const root = resolve(import.meta.dirname, "../..");
const client = join(root, "build/client");
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".json": "application/json", ".png": "image/png" };

const server = http.createServer((request, response) => {
  const path = new URL(request.url, "http://localhost").pathname;
  let file = join(client, path);
  if (!file.startsWith(client) || extname(file) === "") file = join(client, "index.html");
  try {
    response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" }).end(readFileSync(file));
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));

const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking"] });
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/login`);
  await page.waitForFunction(() => performance.getEntriesByName("zibo:sign-in-interactive").length > 0);
  // The scripts whose fetch began before the form was wired, by the page's own resource timing.
  const scripts = await page.evaluate(() => {
    const ready = performance.getEntriesByName("zibo:sign-in-interactive")[0].startTime;
    return performance
      .getEntriesByType("resource")
      .filter((entry) => entry.startTime <= ready && /\.m?js$/.test(new URL(entry.name).pathname))
      .map((entry) => ({ url: new URL(entry.name).pathname, bytes: entry.decodedBodySize }));
  });
  const html = readFileSync(join(client, "index.html"), "utf8");
  const inline = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].reduce((sum, match) => sum + Buffer.byteLength(match[1]), 0);

  const total = scripts.reduce((sum, script) => sum + script.bytes, 0) + inline;
  console.log("Scripts before the sign-in page is interactive (bytes before compression):");
  for (const script of scripts) console.log(`  ${String(script.bytes).padStart(8)}  ${script.url}`);
  console.log(`  ${String(inline).padStart(8)}  (inline, in index.html)`);
  console.log(`  ${String(total).padStart(8)}  total = ${(total / 1024).toFixed(1)} KiB; budget ${(budget / 1024).toFixed(0)} KiB`);
  if (total > budget) {
    console.error(`The entry is over its budget by ${((total - budget) / 1024).toFixed(1)} KiB: something heavy joined the sign-in path.`);
    process.exitCode = 1;
  }
} finally {
  await browser.close();
  server.close();
}
