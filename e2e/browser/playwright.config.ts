import { defineConfig } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";

/**
 * Browser journeys against the built client (build/client) served by `vite preview` on a free
 * loopback port, in Debian's Chromium. Nothing is downloaded.
 */
const here = fileURLToPath(new URL(".", import.meta.url));
const root = fileURLToPath(new URL("../..", import.meta.url));
// Workers load this file again: the port chosen first is handed down through the environment.
const port = (process.env.ZIBO_E2E_BROWSER_PORT ??= execFileSync(process.execPath, [`${here}freePort.cjs`], { encoding: "utf8" }).trim());
const baseURL = `http://127.0.0.1:${port}`;

export default defineConfig({
  testDir: here,
  testMatch: "**/*.test.ts",
  outputDir: `${root}build/e2e-browser-results`,
  fullyParallel: false,
  workers: 1,
  retries: 0,
  reporter: [["list"]],
  timeout: 30_000,
  use: {
    baseURL,
    browserName: "chromium",
    headless: true,
    launchOptions: {
      executablePath: "/usr/bin/chromium",
      args: [
        "--no-sandbox",
        "--disable-gpu",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
      ],
    },
  },
  webServer: {
    command: `npx vite preview --config client/vite.config.ts --host 127.0.0.1 --port ${port} --strictPort`,
    cwd: root,
    url: baseURL,
    reuseExistingServer: false,
    timeout: 60_000,
  },
});
