import { existsSync, mkdirSync, writeFileSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { execFile } from "node:child_process";
import { dirname, join, resolve } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { appBinary, DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";

/** The desktop's default web browser, replaced by a script that notes each address it is given. */
function installFakeBrowser(desktop: DesktopEnvironment): void {
  const applications = join(desktop.env.XDG_DATA_HOME!, "applications");
  mkdirSync(applications, { recursive: true });
  mkdirSync(desktop.env.XDG_CONFIG_HOME!, { recursive: true });
  const script = join(desktop.home, "fake-browser.sh");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${join(desktop.home, "opened-by-browser.txt")}'\n`, { mode: 0o755 });
  writeFileSync(join(applications, "fake-browser.desktop"), [
    "[Desktop Entry]", "Type=Application", "Name=Fake browser",
    `Exec=${script} %u`,
    "MimeType=x-scheme-handler/http;x-scheme-handler/https;", "",
  ].join("\n"));
  writeFileSync(join(desktop.env.XDG_CONFIG_HOME!, "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\nx-scheme-handler/https=fake-browser.desktop\n");
}

const run = promisify(execFile);
const repoRoot = resolve(import.meta.dirname, "../..");
const buildDir = dirname(dirname(appBinary));

const clientRoute = "zibo://localhost/c/8f14e45f-ceea-4d6a-9c1b-2f4e8b9a0c11/chat/1/messages";

describe("the desktop app serving the client", () => {
  let desktop: DesktopEnvironment;
  let app: DesktopApp;

  beforeAll(async () => {
    desktop = await DesktopEnvironment.start();
    installFakeBrowser(desktop);
    app = await desktop.launch();
    await app.waitForEntryPage();
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
  });

  it("opens the entry page from the compiled-in bundle in a 1080x720 view", async () => {
    const page = await app.session.execute<{ title: string; lang: string; origin: string; width: number; height: number }>(
      "return { title: document.title, lang: document.documentElement.lang, origin: location.protocol + '//' + location.host, width: innerWidth, height: innerHeight }",
    );
    expect(page).toMatchObject({ lang: "pt-BR", origin: "zibo://localhost", width: 1080, height: 720 });
    expect(page.title).toMatch(/Zibo$/);
    // Signed out, the client's guard takes the entry page to the sign-in page.
    await waitUntil(async () => (await app.session.url()).startsWith("zibo://localhost/login"), "the sign-in page");
  });

  it("serves the entry page for a client route after a reload", async () => {
    await app.session.navigate(clientRoute);
    await app.waitForEntryPage();
    // The client booted on that route: its guard sends the signed-out user to sign in and back.
    const redirected = await waitUntil(async () => {
      const url = new URL(await app.session.url());
      return url.pathname === "/login" ? url : undefined;
    }, "the guard's redirect");
    expect(redirected.searchParams.get("redirect")).toBe(new URL(clientRoute).pathname);
  });

  it("answers scripts and translations with their content types and no security policy", async () => {
    const answers = await app.session.executeAsync<Array<[string, number, string | null, string | null]>>(`
      const done = arguments[arguments.length - 1];
      const script = document.querySelector("script[type=module]").getAttribute("src");
      Promise.all([script, "/locales/en/translation.json", "/locales/pt-BR/translation.json"].map(async (path) => {
        const response = await fetch(path);
        return [path, response.status, response.headers.get("content-type"), response.headers.get("content-security-policy")];
      })).then(done, (error) => done(String(error)));
    `);
    expect(answers).toHaveLength(3);
    const [script, english, portuguese] = answers;
    expect(script?.slice(1)).toEqual([200, "text/javascript; charset=utf-8", null]);
    expect(english?.slice(1)).toEqual([200, "application/json", null]);
    expect(portuguese?.slice(1)).toEqual([200, "application/json", null]);
  });

  it("opens outside pages in the system browser only when the user asks, and never leaves the bundle", async () => {
    const opened = join(desktop.home, "opened-by-browser.txt");
    const framed: string[] = [];
    const server = createServer((request, response) => {
      framed.push(request.url ?? "");
      response.end("<a href='http://example.org/from-frame'>x</a>");
    });
    await new Promise<void>((listening) => server.listen(0, "127.0.0.1", listening));
    const port = (server.address() as AddressInfo).port;
    try {
      // Not asked for by the user: another origin in a frame, a script's redirect. Blocked.
      await app.session.execute(`
        const frame = document.createElement("iframe");
        frame.src = "http://127.0.0.1:${port}/frame";
        document.body.appendChild(frame);
        return true`);
      await app.session.execute("location.href = 'http://example.org/by-script'; return true").catch(() => undefined);
      // Asked for: a new window, and a link the user clicks.
      await app.session.execute("window.open('https://example.com/help?x=1', '_blank'); return true");
      await app.session.execute(`
        const link = document.createElement("a");
        link.id = "outside-link";
        link.href = "http://example.org/away";
        link.textContent = "ajuda";
        link.style.cssText = "position:fixed;top:0;left:0;z-index:2147483647;padding:20px;background:white";
        document.body.appendChild(link);
        return true`);
      await app.session.click("#outside-link");
      const lines = () => (existsSync(opened) ? readFileSync(opened, "utf8").trim().split("\n") : []);
      await waitUntil(() => lines().length >= 2, "the system browser to be asked twice");
      await new Promise((settle) => setTimeout(settle, 500));
      expect(lines().sort()).toEqual(["http://example.org/away", "https://example.com/help?x=1"]);
      expect(framed).toEqual([]);
      expect(await app.session.url()).toMatch(/^zibo:\/\/localhost\//);
    } finally {
      server.close();
    }
  });

  it("ships a desktop entry for its window, installed with its icons from the release layout", async () => {
    // The release folder as `cmake --install` lays it out, in a path that needs quoting.
    const release = join(desktop.home, "Meus Apps", "Zibo");
    await run("cmake", ["--install", buildDir, "--component", "desktop", "--prefix", release]);
    expect(existsSync(join(release, "app"))).toBe(true);
    expect(existsSync(join(release, "libzibo-updater.so")), "the updater library the app opens").toBe(true);
    await run(join(repoRoot, "scripts/install-desktop-entry"), [release], { env: desktop.env });

    const data = desktop.env.XDG_DATA_HOME!;
    const entry = readFileSync(join(data, "applications", "app.zibo.Desktop.desktop"), "utf8");
    const field = (key: string) => new RegExp(`^${key}=(.*)$`, "m").exec(entry)?.[1];
    expect(field("Name")).toBe("Zibo");
    expect(field("Icon")).toBe("app.zibo.Desktop");
    expect(field("Categories")).toBe("Office;ProjectManagement;");
    expect(field("Exec")).toBe(`"${join(release, "app")}" %u`);
    expect(field("MimeType")).toBe("x-scheme-handler/zibo;");
    // Docks match the running window to the entry by its class.
    expect(field("StartupWMClass")).toBe((await desktop.window())?.wmClass);
    for (const size of [16, 24, 32, 48, 64, 128, 256]) {
      expect(existsSync(join(data, "icons", "hicolor", `${size}x${size}`, "apps", "app.zibo.Desktop.png"))).toBe(true);
    }
  });

  it("hides on a close request while the page keeps running, and a second launch shows it again", async () => {
    await app.session.execute("window.__ticks = 0; setInterval(() => window.__ticks++, 100); return true");
    expect((await desktop.window())?.mapped).toBe(true);

    await desktop.requestClose();
    await waitUntil(async () => (await desktop.window())?.mapped === false, "the window to hide");
    const ticksWhenHidden = await app.session.execute<number>("return window.__ticks");
    await waitUntil(
      async () => (await app.session.execute<number>("return window.__ticks")) > ticksWhenHidden + 2,
      "the page timer to keep running while hidden",
    );

    // Launching again hands over to the running app and exits.
    expect(await desktop.launchAgain()).toBe(0);
    await waitUntil(async () => (await desktop.window())?.mapped === true, "the window to show again");
    // Same page, not a reload: the timer's state survived.
    expect(await app.session.execute<number>("return window.__ticks")).toBeGreaterThan(ticksWhenHidden);
  });

  it("quits on request and writes the window state", async () => {
    await app.quit();
    const saved = JSON.parse(readFileSync(join(desktop.configFolder, ".window-state.json"), "utf8"));
    expect(Object.keys(saved)).toEqual(["main"]);
    expect(Object.keys(saved.main)).toEqual([
      "width", "height", "x", "y", "prev_x", "prev_y", "maximized", "visible", "decorated", "fullscreen",
    ]);
    expect(saved.main).toMatchObject({ width: 1080, height: 720, visible: true, maximized: false, fullscreen: false });
    expect(desktop.readLog()).toMatch(/^\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[app_lib\]\[INFO\] starting Zibo 1\.0\.8$/m);
  });
});

describe("the remembered window state", () => {
  let desktop: DesktopEnvironment;
  let app: DesktopApp | undefined;

  beforeAll(async () => {
    desktop = await DesktopEnvironment.start();
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
  });

  it("is applied at the next start, and a damaged file is ignored", async () => {
    mkdirSync(desktop.configFolder, { recursive: true });
    const stateFile = join(desktop.configFolder, ".window-state.json");
    writeFileSync(stateFile, "{ damaged");
    app = await desktop.launch();
    await app.waitForEntryPage();
    expect(await app.session.execute("return [innerWidth, innerHeight]")).toEqual([1080, 720]);
    await app.quit();

    const state = { width: 900, height: 600, x: 120, y: 80, prev_x: 120, prev_y: 80, maximized: false, visible: true, decorated: true, fullscreen: false };
    writeFileSync(stateFile, JSON.stringify({ main: state }, null, 2));
    app = await desktop.launch();
    await app.waitForEntryPage();
    await waitUntil(
      async () => JSON.stringify(await app!.session.execute("return [innerWidth, innerHeight]")) === "[900,600]",
      "the remembered size",
    );
    // The X window includes the invisible resize margins around the frame.
    const onScreen = await desktop.window();
    expect(onScreen?.x).toBeGreaterThanOrEqual(100);
    expect(onScreen?.x).toBeLessThanOrEqual(120);
    expect(onScreen?.y).toBeGreaterThanOrEqual(60);
    expect(onScreen?.y).toBeLessThanOrEqual(80);

    // What the next exit writes restores the same window again.
    await app.quit();
    app = undefined;
    expect(JSON.parse(readFileSync(stateFile, "utf8")).main).toEqual(state);
  });
});
