import { defineConfig } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { chromiumLaunchOptions } from "./support/chromium";

/**
 * Browser journeys in Debian's Chromium against a build of the client that talks to the local
 * work service. The suite is self-contained: it starts the service on free loopback ports with a
 * fresh database, builds the client for those ports into its own folder (build/client is left
 * alone) and serves it with `vite preview`. Nothing is downloaded.
 */
const here = fileURLToPath(new URL(".", import.meta.url));
const root = fileURLToPath(new URL("../..", import.meta.url));
const freePort = () => execFileSync(process.execPath, [`${here}freePort.cjs`], { encoding: "utf8" }).trim();

// Workers load this file again: what the first load chose is handed down through the environment.
const firstLoad = process.env.ZIBO_E2E_BROWSER_PORT === undefined;
const port = (process.env.ZIBO_E2E_BROWSER_PORT ??= freePort());
const apiPort = (process.env.ZIBO_E2E_API_PORT ??= freePort());
const realtimePort = (process.env.ZIBO_E2E_REALTIME_PORT ??= freePort());
const serviceDir = (process.env.ZIBO_E2E_SERVICE_DIR ??= `${root}build/e2e-browser-service`);
const clientDir = `${root}build/e2e-browser-client`;
const serviceBinary = process.env.ZIBO_SERVICE_BIN ?? `${root}build/service/zibo-service`;
if (firstLoad) {
  rmSync(serviceDir, { recursive: true, force: true });
  mkdirSync(serviceDir, { recursive: true });
}
const baseURL = `http://127.0.0.1:${port}`;
const apiBaseUrl = `http://127.0.0.1:${apiPort}/api`;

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
    launchOptions: chromiumLaunchOptions,
  },
  webServer: [
    {
      command: [
        serviceBinary,
        `--database ${serviceDir}/service.sqlite`,
        `--outbox ${serviceDir}/outbox`,
        `--http-port ${apiPort}`,
        `--realtime-port ${realtimePort}`,
        `--client-url ${baseURL}`,
        "--seed-demo",
        // Journeys move the clock that scheduled messages fall due by, instead of waiting.
        "--test-clock",
      ].join(" "),
      cwd: root,
      // Any answer means it listens: this one is a 401 for want of a token.
      url: `${apiBaseUrl}/user-language`,
      reuseExistingServer: false,
      timeout: 30_000,
    },
    {
      command: [
        `npx vite build --config client/vite.config.ts --outDir ${clientDir} --emptyOutDir --logLevel warn`,
        `npx vite preview --config client/vite.config.ts --outDir ${clientDir} --host 127.0.0.1 --port ${port} --strictPort`,
      ].join(" && "),
      cwd: root,
      env: {
        VITE_API_BASE_URL: apiBaseUrl,
        VITE_REALTIME_HOST: "127.0.0.1",
        VITE_REALTIME_PORT: realtimePort,
        VITE_REALTIME_TLS: "false",
      },
      url: baseURL,
      reuseExistingServer: false,
      timeout: 120_000,
    },
  ],
});
