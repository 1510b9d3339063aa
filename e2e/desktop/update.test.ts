import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { execFile } from "node:child_process";
import { createServer, type Server, type ServerResponse } from "node:http";
import type { AddressInfo, Socket } from "node:net";
import { chmodSync, copyFileSync, cpSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { promisify } from "node:util";
import { appBinary, DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";
import { serviceBinary, startLocalService, type LocalService } from "./harness/service";

// The update journey of an installed app: the build's release folder (`cmake --install`, the app
// 1.0.8 with the updater library it opens) copied into an install folder, and the next release
// (the same folder with the shell linked as 1.0.9) published in the local work service as a
// signed .tar.gz, signed with the build's development key.
const buildDir = dirname(dirname(appBinary));
const nextRelease = process.env.ZIBO_NEXT_RELEASE_BINARY ?? join(buildDir, "e2e/desktop/tools/app_next_release");
const signingKey = process.env.ZIBO_UPDATER_SECRET_KEY ?? join(buildDir, "updater-dev-key/zibo-updater.key");
const run = promisify(execFile);

describe("signed self-updates of the installed app", () => {
  let service: LocalService;
  let desktop: DesktopEnvironment;
  let work: string;
  let releaseFolder: string;
  let goodArchive: string;
  let tamperedArchive: string;
  let installId: string | undefined;

  const storeFile = () => join(desktop.env.XDG_DATA_HOME!, "app.zibo.Desktop", "zibo-app.json");
  const installed = (folder: string) => join(folder, "Zibo", "app");

  /** A fresh install folder holding the 1.0.8 release. */
  function installFresh(): string {
    const folder = mkdtempSync(join(work, "install-"));
    cpSync(releaseFolder, join(folder, "Zibo"), { recursive: true });
    return folder;
  }

  /** An archive address that trickles bytes without a length and never finishes; counts transfers the app abandoned. */
  async function startTrickleServer(): Promise<{ url: string; abandoned: () => number; close: () => Promise<void> }> {
    let abandoned = 0;
    const sockets = new Set<Socket>();
    const server: Server = createServer((_request, response: ServerResponse) => {
      response.writeHead(200, { "Content-Type": "application/octet-stream" });
      const timer = setInterval(() => response.write(Buffer.alloc(16 * 1024)), 100);
      response.on("close", () => {
        clearInterval(timer);
        abandoned += 1;
      });
    });
    server.on("connection", (socket) => {
      sockets.add(socket);
      socket.on("close", () => sockets.delete(socket));
    });
    await new Promise<void>((listening) => server.listen(0, "127.0.0.1", listening));
    return {
      url: `http://127.0.0.1:${(server.address() as AddressInfo).port}/zibo-1.0.9.tar.gz`,
      abandoned: () => abandoned,
      close: () => {
        for (const socket of sockets) socket.destroy();
        return new Promise((closed) => server.close(() => closed()));
      },
    };
  }

  async function publish(archive: string, ...flags: string[]): Promise<void> {
    await run(serviceBinary, ["publish-release", "--database", service.database, "--version", "1.0.9", "--notes", "Correções",
      "--archive", archive, "--signature", `${goodArchive}.minisig`, ...flags]);
  }

  const version = (app: DesktopApp) =>
    app.session.executeAsync<string>(
      "const done = arguments[arguments.length - 1]; window.__ZIBO_BRIDGE__.invoke('plugin:app|version').then(done, (e) => done('error: ' + e));",
    );
  const bannerText = (app: DesktopApp) =>
    app.session.execute<string | null>("return document.querySelector('[role=status][data-update-status]')?.textContent ?? null");
  const logHas = (text: string) => desktop.readLog().includes(text);

  function storedInstallId(): string {
    const content = JSON.parse(readFileSync(storeFile(), "utf8")) as Record<string, unknown>;
    expect(Object.keys(content)).toEqual(["install_id"]);
    expect(content.install_id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    installId ??= content.install_id as string;
    expect(content.install_id).toBe(installId);
    return content.install_id as string;
  }

  beforeAll(async () => {
    for (const needed of [nextRelease, signingKey]) {
      if (!existsSync(needed)) throw new Error(`${needed} is missing; build the app_next_release target (the build makes the key)`);
    }
    work = mkdtempSync(join(tmpdir(), "zibo-update-e2e-"));
    releaseFolder = join(work, "release-1.0.8");
    await run("cmake", ["--install", buildDir, "--component", "desktop", "--prefix", releaseFolder]);
    expect(readFileSync(join(releaseFolder, "app")).equals(readFileSync(appBinary))).toBe(true);
    // The next release: that folder with the 1.0.9 app, packed and signed as a release manager does.
    const stage = join(work, "release");
    cpSync(releaseFolder, stage, { recursive: true });
    copyFileSync(nextRelease, join(stage, "app"));
    chmodSync(join(stage, "app"), 0o755);
    goodArchive = join(work, "zibo-1.0.9-linux-x86_64.tar.gz");
    await run("tar", ["-C", stage, "-czf", goodArchive, "."]);
    await run("minisign", ["-S", "-s", signingKey, "-m", goodArchive, "-t", "zibo 1.0.9 linux-x86_64"]);
    // Same size, one byte changed after signing.
    const bytes = readFileSync(goodArchive);
    bytes[Math.floor(bytes.length / 2)]! ^= 0xff;
    tamperedArchive = join(work, "tampered.tar.gz");
    writeFileSync(tamperedArchive, bytes);

    service = await startLocalService();
    desktop = await DesktopEnvironment.start();
  }, 120_000);

  afterAll(async () => {
    await desktop?.stop();
    await service?.stop();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it("shows no banner when the endpoint has nothing newer (204), and keeps one install id", async () => {
    const folder = installFresh();
    const app = await desktop.launch(installed(folder));
    try {
      await app.waitForEntryPage();
      await waitUntil(() => logHas("[useDesktopUpdate] check() retornou null (sem update)"), "the check to answer null");
      expect(await bannerText(app)).toBeNull();
      expect(await version(app)).toBe("1.0.8");
      await waitUntil(() => existsSync(storeFile()), "the settings store to be written");
      storedInstallId();
    } finally {
      await app.quit();
    }
  });

  it("reports a missing updater library as an update error and keeps running", async () => {
    const folder = installFresh();
    rmSync(join(folder, "Zibo", "libzibo-updater.so"));
    const app = await desktop.launch(installed(folder));
    try {
      await app.waitForEntryPage();
      const reason = `could not open the updater library ${join(folder, "Zibo", "libzibo-updater.so")}`;
      await waitUntil(() => logHas(`[useDesktopUpdate] erro no checkAndDownload: ${reason}`), "the check to fail");
      expect(desktop.readLog()).toMatch(/\]\[app_lib::update\]\[ERROR\] could not open the updater library/);
      expect(await bannerText(app)).toBeNull();
      expect(await version(app)).toBe("1.0.8");
    } finally {
      await app.quit();
    }
  });

  it("stops a download when the page reloads, and the new page receives none of its messages", async () => {
    // Published once the page's update flow has found nothing, so the flow stays out of the way.
    const trickle = await startTrickleServer();
    const folder = installFresh();
    const checksBefore = desktop.readLog().split("check() retornou null").length;
    const app = await desktop.launch(installed(folder));
    try {
      await app.waitForEntryPage();
      await waitUntil(() => desktop.readLog().split("check() retornou null").length > checksBefore, "the flow's first check");
      await publish(trickle.url);
      // A download of the page's own, on a channel whose id the reloaded page will reuse.
      const channelId = await app.session.executeAsync<number>(`
        const done = arguments[arguments.length - 1];
        const bridge = window.__ZIBO_BRIDGE__;
        for (let i = 0; i < 300; i++) bridge.transformCallback(() => {});
        window.__progress = 0;
        const channel = new bridge.Channel(() => window.__progress++);
        bridge.invoke("plugin:updater|check", { headers: [] }).then((found) => {
          bridge.invoke("plugin:updater|download", { onEvent: channel, rid: found.rid }).catch(() => {});
          done(channel.id);
        }, (error) => done(String(error)));
      `);
      expect(channelId).toBeGreaterThan(300);
      await waitUntil(async () => (await app.session.execute<number>("return window.__progress")) > 3, "the download's progress");

      await app.session.navigate("zibo://localhost/index.html");
      await app.waitForEntryPage();
      // The new page's callbacks up to and past that id record whatever reaches them.
      const highest = await app.session.execute<number>(`
        window.__strays = [];
        let id = 0;
        while (id < arguments[0] + 20) {
          const next = id + 1;
          id = window.__ZIBO_BRIDGE__.transformCallback((message) => window.__strays.push([next, message]));
        }
        return id;
      `, channelId);
      expect(highest).toBeGreaterThanOrEqual(channelId);
      await waitUntil(() => trickle.abandoned() >= 1, "the old page's download to stop");
      await new Promise((settle) => setTimeout(settle, 1500));
      expect(await app.session.execute("return window.__strays")).toEqual([]);
    } finally {
      await app.quit();
      await trickle.close();
    }
  }, 120_000);

  it("refuses a tampered archive: status error, nothing installed, still 1.0.8", async () => {
    await publish(tamperedArchive);
    const folder = installFresh();
    const before = readFileSync(installed(folder));
    const app = await desktop.launch(installed(folder));
    try {
      await app.waitForEntryPage();
      await waitUntil(() => logHas("[useDesktopUpdate] erro no checkAndDownload: the signature does not match the downloaded file"), "the download to fail");
      expect(desktop.readLog()).toMatch(/\]\[webview:core\/update\/useDesktopUpdate\]\[ERROR\] \[useDesktopUpdate\] erro no checkAndDownload/);
      expect(await bannerText(app)).toBeNull();
      expect(await version(app)).toBe("1.0.8");
      expect(readFileSync(installed(folder)).equals(before)).toBe(true);
      storedInstallId();
    } finally {
      await app.quit();
    }
  });

  it("downloads a release with progress, offers it, applies it on click and comes back as 1.0.9", async () => {
    await publish(goodArchive);
    const folder = installFresh();
    const app = await desktop.launch(installed(folder));
    try {
      await app.waitForEntryPage();
      await waitUntil(async () => (await bannerText(app))?.includes("Nova versão 1.0.9 pronta para instalar."), "the update banner");
      expect(desktop.readLog()).toContain(`[useDesktopUpdate] download started, size: ${statSync(goodArchive).size}`);
      expect(desktop.readLog()).toContain("[useDesktopUpdate] is_critical: false");
      expect(readFileSync(installed(folder)).equals(readFileSync(appBinary))).toBe(true);

      await app.session.execute("document.querySelector('[role=status] button').click()");
      await waitUntil(() => logHas("starting Zibo 1.0.9"), "the app to restart as 1.0.9", 60_000);
      expect(readFileSync(installed(folder)).equals(readFileSync(nextRelease))).toBe(true);
    } finally {
      await app.quit();
    }

    // Started again: it is 1.0.9, finds nothing newer and reuses its install id.
    const again = await desktop.launch(installed(folder));
    try {
      await again.waitForEntryPage();
      expect(await version(again)).toBe("1.0.9");
      await waitUntil(() => desktop.readLog().split("check() retornou null").length > 2, "the 1.0.9 check to answer null");
      expect(await bannerText(again)).toBeNull();
      storedInstallId();
    } finally {
      await again.quit();
    }
  }, 180_000);

  it("installs a critical release without a click", async () => {
    await publish(goodArchive, "--critical");
    const folder = installFresh();
    const startsBefore = desktop.readLog().split("starting Zibo 1.0.9").length;
    const app = await desktop.launch(installed(folder));
    try {
      await waitUntil(() => logHas("[useDesktopUpdate] critico, aplicando automaticamente"), "the critical install");
      await waitUntil(() => desktop.readLog().split("starting Zibo 1.0.9").length > startsBefore, "the app to restart as 1.0.9", 60_000);
      expect(readFileSync(installed(folder)).equals(readFileSync(nextRelease))).toBe(true);
      storedInstallId();
    } finally {
      await app.quit();
    }
  }, 180_000);

});
