import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { DesktopEnvironment, type BusRecording, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";

interface HistoryEntry {
  summary: { data: string };
  body: { data: string };
}

// Chat notifications of one chat replace each other: a burst leaves one notification with the
// newest text and a count, and the notification service is asked a few times, not once per message.
describe("chat notifications grouped per chat in the desktop app", () => {
  let desktop: DesktopEnvironment;
  let app: DesktopApp;
  let bus: BusRecording;

  const notifyCalls = () => bus.text.split("member=Notify").length - 1;
  /** Sends `count` chat notifications for `chat` at once, as a burst of realtime messages does. */
  const burst = (chat: string, count: number, from = 1) =>
    app.session.executeAsync<boolean[]>(
      `const [chat, count, from, done] = arguments;
       const sends = [];
       for (let n = from; n < from + count; n++) {
         sends.push(window.__ZIBO_BRIDGE__.invoke("send_chat_notification", {
           title: "# sala-" + chat, body: "Ana: mensagem " + n, route: "/c/u/chat/" + chat + "/messages?m=" + n,
           identifier: "zibo-" + chat + "-" + n, threadId: chat,
         }));
       }
       Promise.all(sends).then(done, (error) => done(String(error)));`,
      chat,
      count,
      from,
    );
  /** What dunst showed, once everything on screen has gone to its history. */
  const history = async (): Promise<HistoryEntry[]> => {
    await desktop.run("dunstctl", ["close-all"]);
    const parsed = JSON.parse(await desktop.run("dunstctl", ["history"])) as { data: HistoryEntry[][] };
    return parsed.data.flat();
  };
  const entriesOf = (entries: HistoryEntry[], chat: string) => entries.filter((entry) => entry.summary.data === `# sala-${chat}`);

  beforeAll(async () => {
    desktop = await DesktopEnvironment.start({ notifications: "dunst" });
    bus = await desktop.monitorBus("interface='org.freedesktop.Notifications',member='Notify'");
    app = await desktop.launch();
    await app.waitForEntryPage();
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
  });

  it("shows a burst of 50 as one notification with the newest text and the count, whose click opens the newest route", async () => {
    await app.session.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__clicked = [];
      window.__ZIBO_BRIDGE__.listen("chat-notification-clicked", (event) => window.__clicked.push(event.payload)).then(() => done(true));
    `);
    expect(await burst("42", 50)).toEqual(Array(50).fill(true));
    await waitUntil(() => bus.text.includes('string "Ana: mensagem 50\n50 novas mensagens"'), "the notification with the count");
    expect(notifyCalls()).toBeLessThan(50);
    expect((await desktop.run("dunstctl", ["count", "displayed"])).trim()).toBe("1");

    await desktop.run("dunstctl", ["action", "0"]);
    const clicked = await waitUntil(async () => {
      const routes = await app.session.execute<string[]>("return window.__clicked");
      return routes.length > 0 ? routes : undefined;
    }, "the click to reach the page");
    expect(clicked).toEqual(["/c/u/chat/42/messages?m=50"]);

    const shown = entriesOf(await history(), "42");
    expect(shown).toHaveLength(1);
    expect(shown[0]?.body.data).toBe("Ana: mensagem 50\n50 novas mensagens");
  });

  it("counts in English when the page speaks English, and starts a new count after the notification closed", async () => {
    await app.session.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__ZIBO_BRIDGE__.invoke("plugin:event|emit", { event: "app-language-changed", payload: "en-US" }).then(() => done(true));
    `);
    await burst("42", 3, 51);
    await waitUntil(() => bus.text.includes('string "Ana: mensagem 53\n3 new messages"'), "the count in English");
    const shown = entriesOf(await history(), "42");
    expect(shown.map((entry) => entry.body.data)).toContain("Ana: mensagem 53\n3 new messages");
  });

  it("shows a message's text as written, never as markup", async () => {
    await app.session.executeAsync(
      `const done = arguments[arguments.length - 1];
       window.__ZIBO_BRIDGE__.invoke("send_chat_notification", arguments[0]).then(done, (error) => done(String(error)));`,
      { title: "# sala-9", body: "Ana: use <b>negrito</b> & <a href='https://evil.example'>link</a>", route: "/c/u/chat/9/messages", identifier: "zibo-9-1", threadId: "9" },
    );
    // The service reads bodies as markup (body-markup), so the text goes escaped.
    await waitUntil(
      () => bus.text.includes(`string "Ana: use &lt;b&gt;negrito&lt;/b&gt; &amp; &lt;a href='https://evil.example'&gt;link&lt;/a&gt;"`),
      "the escaped body",
    );
    await history();
  });

  it("takes a burst of 400 across four chats without timeouts, one notification per chat", async () => {
    const before = notifyCalls();
    const chats = ["1", "2", "3", "4"];
    await Promise.all(chats.map((chat) => burst(chat, 100)));
    for (const chat of chats) {
      await waitUntil(() => bus.text.includes(`string "Ana: mensagem 100\n100 new messages"`) && bus.text.includes(`string "# sala-${chat}"`), `chat ${chat}'s count`);
    }
    await waitUntil(async () => (await desktop.run("dunstctl", ["count", "displayed"])).trim() === "4", "one notification per chat");
    expect(notifyCalls() - before).toBeLessThan(400);

    const entries = await history();
    for (const chat of chats) {
      const shown = entriesOf(entries, chat);
      expect(shown).toHaveLength(1);
      expect(shown[0]?.body.data).toBe("Ana: mensagem 100\n100 new messages");
    }
    const failures = desktop.readLog().split("\n").filter((line) => line.includes("add request failed"));
    expect(failures).toEqual([]);
  });
});
