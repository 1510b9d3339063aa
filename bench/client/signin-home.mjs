// Time from the sign-in click to the enterprise home, and from a reload of the home to the home
// shown again, with how long the splash covered the window in each, in Chromium (headless)
// against a client build and the local work service with demo data.
// Usage: node bench/client/signin-home.mjs [runs] [repository] [--requests]   (after scripts/build)
// --requests prints, for the last run, every request from the sign-in click to the home: when it
// started and ended after the click, which is where the time goes.
// The repository (default: this one) gives the service binary and the client sources, so an
// older checkout can be measured side by side.
import { spawn, execFileSync } from "node:child_process";
import { createServer as netServer } from "node:net";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";

const showRequests = process.argv.includes("--requests");
const [runsArgument, repoArgument] = process.argv.slice(2).filter((a) => a !== "--requests");
const runs = Number(runsArgument ?? 7);
const repo = resolve(repoArgument ?? resolve(import.meta.dirname, "../.."));
const here = resolve(import.meta.dirname, "../..");
const work = mkdtempSync(join(tmpdir(), "zibo-signin-bench-"));

const freePort = () =>
  new Promise((done) => {
    const server = netServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
const [apiPort, realtimePort, webPort] = [await freePort(), await freePort(), await freePort()];
const web = `http://127.0.0.1:${webPort}`;

const children = [];
const start = (command, args, options) => {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options });
  children.push(child);
  return child;
};
const waitFor = async (url) => {
  for (let i = 0; i < 600; i++) {
    try {
      await fetch(url);
      return;
    } catch {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  throw new Error(`${url} did not answer`);
};

try {
  start(join(repo, "build/service/zibo-service"), [
    "--database", join(work, "service.sqlite"), "--http-port", String(apiPort), "--realtime-port", String(realtimePort),
    "--client-url", web, "--seed-demo",
  ]);
  await waitFor(`http://127.0.0.1:${apiPort}/api/user-language`);

  const env = {
    ...process.env,
    VITE_API_BASE_URL: `http://127.0.0.1:${apiPort}/api`,
    VITE_REALTIME_HOST: "127.0.0.1",
    VITE_REALTIME_PORT: String(realtimePort),
    VITE_REALTIME_TLS: "false",
  };
  const vite = join(here, "node_modules/.bin/vite");
  const config = join(repo, "client/vite.config.ts");
  execFileSync(vite, ["build", "--config", config, "--outDir", join(work, "client"), "--emptyOutDir", "--logLevel", "warn"], { env, stdio: "inherit" });
  start(vite, ["preview", "--config", config, "--outDir", join(work, "client"), "--host", "127.0.0.1", "--port", String(webPort), "--strictPort"], { env });
  await waitFor(web);

  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking"] });
  const results = { signIn: [], signInSplash: [], reload: [], reloadSplash: [] };
  // Watches the splash from the page itself: the time it is shown, summed.
  const splashWatch = () => {
    window.__splashMs = 0;
    let shownAt = null;
    new MutationObserver(() => {
      const shown = document.querySelector("[data-testid=splash]") !== null;
      if (shown && shownAt === null) shownAt = performance.now();
      if (!shown && shownAt !== null) {
        window.__splashMs += performance.now() - shownAt;
        shownAt = null;
      }
    }).observe(document, { childList: true, subtree: true });
  };
  const home = '[data-testid=placeholder-page][data-page="page_home"]';
  for (let run = 0; run < runs + 1; run++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(splashWatch);
    await page.goto(`${web}/login`);
    await page.locator("input[name=email]").fill("gerente@zibo.test");
    await page.locator("input[name=password]").fill("zibo-demo-123");
    await page.waitForTimeout(300);
    await page.evaluate(() => (window.__splashMs = 0));
    const requests = [];
    const started = new Map();
    page.on("request", (request) => started.set(request, Date.now()));
    page.on("requestfinished", (request) => requests.push([started.get(request), Date.now(), request]));
    const clicked = Date.now();
    await page.locator("button[type=submit]").click();
    await page.locator(home).waitFor();
    const signIn = Date.now() - clicked;
    if (showRequests && run === runs) {
      console.log(`requests after the sign-in click (ms from the click), home at ${signIn}:`);
      for (const [from, to, request] of requests.sort((a, b) => a[0] - b[0])) {
        if (from < clicked) continue;
        console.log(`  ${String(from - clicked).padStart(5)} → ${String(to - clicked).padStart(5)}  ${request.method()} ${request.url().replace(/^https?:\/\/[^/]+/, "")}`);
      }
    }
    page.removeAllListeners("request");
    page.removeAllListeners("requestfinished");
    const signInSplash = await page.evaluate(() => window.__splashMs);
    const reloaded = Date.now();
    await page.reload();
    await page.locator(home).waitFor();
    const reload = Date.now() - reloaded;
    const reloadSplash = await page.evaluate(() => window.__splashMs);
    await context.close();
    if (run === 0) continue; // the first run warms the preview server's caches
    results.signIn.push(signIn);
    results.signInSplash.push(signInSplash);
    results.reload.push(reload);
    results.reloadSplash.push(reloadSplash);
  }
  await browser.close();

  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(`repository ${repo}, ${runs} runs (medians, ms)`);
  console.log(`  sign-in click → home:   ${median(results.signIn).toFixed(0)}   splash shown ${median(results.signInSplash).toFixed(0)}`);
  console.log(`  reload of home → home:  ${median(results.reload).toFixed(0)}   splash shown ${median(results.reloadSplash).toFixed(0)}`);
} finally {
  for (const child of children) child.kill("SIGTERM");
  rmSync(work, { recursive: true, force: true });
}
