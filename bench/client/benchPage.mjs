// Builds the benchmark pages (production build), serves them on loopback and reads what one
// page leaves in window.__benchResult, in Debian's Chromium.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import http from "node:http";
import { extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";

const root = resolve(import.meta.dirname, "../..");
const out = join(root, "build/bench-client");
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };

/** `page` is the HTML file and its query ("index.html?chats=2000"); `viewport` the window size. */
export async function benchPageResult(page, viewport, timeout = 300_000) {
  execFileSync("npx", ["vite", "build", "--config", "bench/client/vite.config.ts"], { cwd: root, stdio: "inherit" });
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
    const tab = await browser.newPage({ viewport });
    // A page that fails to render would otherwise only time out: its errors end the wait.
    const failed = new Promise((_, reject) => {
      tab.on("pageerror", (error) => reject(new Error(`the benchmark page failed: ${error.message}`)));
      tab.on("console", (message) => {
        if (message.type() === "error") console.error(`[page] ${message.text()}`);
      });
    });
    await tab.goto(`http://127.0.0.1:${server.address().port}/${page}`);
    await Promise.race([tab.waitForFunction(() => window.__benchResult !== undefined, null, { timeout }), failed]);
    const result = await tab.evaluate(() => window.__benchResult);
    if (result.error) throw new Error(result.error);
    return result;
  } finally {
    await browser.close();
    server.close();
  }
}
