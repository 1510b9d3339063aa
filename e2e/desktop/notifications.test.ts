import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";

// The session's notification service owns its bus name but never answers (a hung daemon). The app
// must start, stay responsive and answer the page at once; the service's silence is only logged.
describe("the desktop app with a notification service that never answers", () => {
  let desktop: DesktopEnvironment;
  let app: DesktopApp;

  const invoke = <T>(cmd: string, args?: object) =>
    app.session.executeAsync<{ ok: T } | { error: string }>(
      `const done = arguments[arguments.length - 1];
       window.__ZIBO_BRIDGE__.invoke(arguments[0], arguments[1]).then((ok) => done({ ok }), (error) => done({ error }));`,
      cmd,
      args ?? {},
    );

  beforeAll(async () => {
    desktop = await DesktopEnvironment.start({ notifications: "silent" });
    app = await desktop.launch();
    await app.waitForEntryPage();
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
  });

  it("answers send_chat_notification once the request is handed over, not when the service answers", async () => {
    const answers = [];
    for (const chat of ["1", "2", "3"]) {
      answers.push(await invoke("send_chat_notification", { title: "Ana", body: "Oi", route: `/c/u/chat/${chat}/messages`, identifier: `zibo-${chat}`, threadId: chat }));
    }
    for (const answer of answers) expect(answer).toMatchObject({ ok: true });
    // Answered before the service's silence was even noticed: an answer that waited for the
    // service would come only after its timeout had been logged.
    expect(desktop.readLog()).not.toContain("[ZiboNotif] add request failed");
    // Meanwhile other requests are answered and the window reacts.
    expect(await invoke("plugin:app|version")).toMatchObject({ ok: "1.0.8" });
    await desktop.requestClose();
    await waitUntil(async () => (await desktop.window())?.mapped === false, "the window to hide");
    expect(await invoke("plugin:window|show", { label: "main" })).toMatchObject({ ok: null });
    await waitUntil(async () => (await desktop.window())?.mapped === true, "the window to show again");

    // Three requests, each unanswered: the failure is logged once, its repeats only counted.
    const failureLines = () => desktop.readLog().split("[ZiboNotif] add request failed: Timeout was reached").length - 1;
    await waitUntil(() => failureLines() > 0, "the unanswered requests to be logged");
    await new Promise((settle) => setTimeout(settle, 1_000));
    expect(failureLines()).toBe(1);
  });

  it("answers the permission query from what it knows: unknown is the page's default", async () => {
    expect(await invoke("plugin:notification|is_permission_granted")).toMatchObject({ ok: null });
    expect(await invoke("plugin:notification|request_permission")).toMatchObject({ ok: "prompt" });
    expect(await app.session.execute("return Notification.permission")).toBe("default");
    expect(desktop.readLog()).toContain("[app_lib::notification][WARN] the notification service did not answer within 2000 ms");
    expect(desktop.readLog()).toContain("[ZiboNotif] requestAuthorization granted=false");
  });
});
