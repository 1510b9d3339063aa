import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { BusRecording, DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";

// A chat route with spaces, slashes, a query and a fragment: it must come back byte for byte.
const route = "/c/8f14e45f-ceea-4d6a-9c1b-2f4e8b9a0c11/chat/42/messages?q=olá mundo&x=a/b#fim";

describe("the native bridge in the desktop app", () => {
  let desktop: DesktopEnvironment;
  let app: DesktopApp;
  let bus: BusRecording;

  const invoke = <T>(cmd: string, args?: object) =>
    app.session.executeAsync<{ ok: T } | { error: string }>(
      `const done = arguments[arguments.length - 1];
       window.__ZIBO_BRIDGE__.invoke(arguments[0], arguments[1]).then((ok) => done({ ok }), (error) => done({ error }));`,
      cmd,
      args ?? {},
    );

  beforeAll(async () => {
    desktop = await DesktopEnvironment.start({ notifications: "dunst" });
    bus = await desktop.monitorBus(
      "interface='org.freedesktop.Notifications',member='Notify'",
      "interface='com.canonical.Unity.LauncherEntry'",
    );
    app = await desktop.launch();
    await app.waitForEntryPage();
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
  });

  it("injects the bridge and the notification interface before the page's scripts", async () => {
    expect(await app.session.execute("return typeof window.__ZIBO_BRIDGE__.invoke")).toBe("function");
    await waitUntil(async () => (await app.session.execute<string>("return Notification.permission")) === "granted", "the permission value");
  });

  it("refuses what the permission table does not grant and accepts what it does", async () => {
    expect(await invoke("plugin:window|set_size", { label: "main", value: { width: 10, height: 10 } })).toEqual({
      error: "Command plugin:window|set_size not allowed by ACL",
    });
    expect(await invoke("plugin:window|show", { label: "main" })).toEqual({ ok: null });
    expect(await invoke("plugin:menu|new", {})).toEqual({ error: "plugin:menu|new is not supported on this platform" });
    expect(await invoke("no_such_command")).toEqual({ error: "command no_such_command not found" });
  });

  it("rejects bad arguments with a text naming the argument and the command", async () => {
    const answer = await invoke("send_chat_notification", { title: "Ana", body: "Oi", route, identifier: "zibo-1" });
    expect(answer).toEqual({ error: expect.stringMatching(/`threadId`.*`send_chat_notification`/) });
    expect(await invoke("set_dock_badge", { label: 3 })).toEqual({ error: expect.stringMatching(/`label`.*`set_dock_badge`/) });
  });

  it("posts a silent chat notification whose click reaches the page's listener with the route", async () => {
    await app.session.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__clicked = [];
      window.__ZIBO_BRIDGE__.listen("chat-notification-clicked", (event) => window.__clicked.push(event.payload)).then(() => done(true));
    `);
    expect(await invoke("send_chat_notification", { title: "Ana Dona", body: "Oi, tudo bem?", route, identifier: "zibo-1-abc", threadId: "" })).toEqual({ ok: true });

    await waitUntil(() => bus.text.includes('string "Ana Dona"') && bus.text.includes('string "Oi, tudo bem?"'), "the Notify call");
    expect(bus.text).toMatch(/string "suppress-sound"\s+variant\s+boolean true/);
    await waitUntil(async () => (await desktop.run("dunstctl", ["count", "displayed"])).trim() === "1", "dunst to show it");

    await desktop.run("dunstctl", ["action", "0"]);
    const clicked = await waitUntil(async () => {
      const routes = await app.session.execute<string[]>("return window.__clicked");
      return routes.length > 0 ? routes : undefined;
    }, "the click to reach the page");
    expect(clicked).toEqual([route]);
    expect(desktop.readLog()).toContain(`[app_lib::chat_notifications][INFO] [ZiboNotif] click → emitting route ${route}`);
    expect(desktop.readLog()).toContain("[ZiboNotif] requestAuthorization granted=true");
  });

  it("replaces a notification without a thread only when it reuses an identifier", async () => {
    const displayed = async () => Number((await desktop.run("dunstctl", ["count", "displayed"])).trim());
    const before = await displayed();
    const post = (identifier: string, body: string) =>
      invoke("send_chat_notification", { title: "Bruno", body, route: "/manage-enterprises", identifier, threadId: "" });
    await post("zibo-2", "primeira");
    await waitUntil(async () => (await displayed()) === before + 1, "the first notification");
    await post("zibo-2", "segunda");
    await waitUntil(() => bus.text.includes('string "segunda"'), "the replacing Notify call");
    await post("zibo-3", "terceira");
    await waitUntil(async () => (await displayed()) === before + 2, "the third notification beside the replaced one");
  });

  it("sets and clears the badge, and keeps working while the window is hidden", async () => {
    expect(await invoke("set_dock_badge", { label: "3" })).toEqual({ ok: null });
    await waitUntil(() => /"count"\s+variant\s+int64 3/.test(bus.text), "the launcher count");

    await desktop.requestClose();
    await waitUntil(async () => (await desktop.window())?.mapped === false, "the window to hide");
    expect(await invoke("set_dock_badge", { label: "●" })).toEqual({ ok: null });
    expect(await invoke("set_dock_badge", { label: null })).toEqual({ ok: null });
    expect(await invoke("set_dock_badge", {})).toEqual({ ok: null });
    await waitUntil(() => (bus.text.match(/member=Update/g) ?? []).length >= 4, "every badge call to be applied");

    expect(await invoke("plugin:window|show", { label: "main" })).toEqual({ ok: null });
    expect(await invoke("plugin:window|set_focus", { label: "main" })).toEqual({ ok: null });
    await waitUntil(async () => (await desktop.window())?.mapped === true, "the window to show again");
  });

  it("refuses malformed messages to the handler and keeps running", async () => {
    const post = (message: string) =>
      app.session.executeAsync<string>(
        `const done = arguments[arguments.length - 1];
         window.webkit.messageHandlers.zibo.postMessage(arguments[0]).then(() => done("answered"), (e) => done(String(e.message || e)));`,
        message,
      );
    const deep = `{"cmd":"set_dock_badge","args":{"label":${"[".repeat(1_000_000)}${"]".repeat(1_000_000)}}}`;
    expect(await post('{"cmd":"x","key":123}')).toBe("the bridge is only for the app's own pages");
    expect(await post('{"cmd":"x","key":null}')).toBe("the bridge is only for the app's own pages");
    expect(await post(deep)).toBe("invalid bridge request: nested deeper than 128 levels");
    expect(await invoke("plugin:app|version")).toEqual({ ok: "1.0.8" });
    await waitUntil(() => desktop.readLog().includes("[app_lib::bridge][WARN] refused a bridge message: the page key is a number"), "the refusal in the log");
    expect(desktop.readLog()).toContain("refused a bridge message: the page key is null");
  });

  it("gives pages that are not the app's own no bridge", async () => {
    await app.session.navigate("about:blank");
    expect(await app.session.execute("return typeof window.__ZIBO_BRIDGE__")).toBe("undefined");
    const forged = await app.session.executeAsync<string>(`
      const done = arguments[arguments.length - 1];
      const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.zibo;
      if (!handler) return done("no handler");
      handler.postMessage(JSON.stringify({ cmd: "set_dock_badge", args: {} })).then(() => done("answered"), (e) => done(String(e.message || e)));
    `);
    expect(forged).not.toBe("answered");
    await app.session.navigate("zibo://localhost/index.html");
    await app.waitForEntryPage();
  });

  it("keeps the settings store in its file and forwards page log lines", async () => {
    const loaded = await invoke<number>("plugin:store|load", { path: "zibo-app.json", options: { autoSave: true } });
    expect(loaded).toEqual({ ok: expect.any(Number) });
    const rid = (loaded as { ok: number }).ok;
    expect(await invoke("plugin:store|set", { rid, key: "install_id", value: "2f1c..." })).toEqual({ ok: null });
    expect(await invoke("plugin:store|get", { rid, key: "install_id" })).toEqual({ ok: ["2f1c...", true] });
    expect(await invoke("plugin:store|get", { rid, key: "missing" })).toEqual({ ok: [null, false] });
    expect(await invoke("plugin:store|load", { path: "../escape.json" })).toEqual({ error: expect.stringContaining("leaves the data folder") });
    expect(await invoke("plugin:resources|close", { rid })).toEqual({ ok: null });
    expect(await invoke("plugin:store|get", { rid, key: "install_id" })).toEqual({ error: expect.stringContaining("no open store") });

    expect(await invoke("plugin:log|log", { level: 3, message: "[useDesktopUpdate] chamando check()", location: "update.ts:12" })).toEqual({ ok: null });
    await waitUntil(() => desktop.readLog().includes("[webview:update.ts:12][INFO] [useDesktopUpdate] chamando check()"), "the page's log line");
  });
});
