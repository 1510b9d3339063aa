import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { announceLanguage, isDesktop, onAppRouteRequested, onChatNotificationClicked, sendChatNotification, setDockBadge } from "./desktop";

const notification = { title: "Ana", body: "Oi", route: "/c/u/chat/1/messages", identifier: "m-1", threadId: "chat-1" };

beforeEach(() => vi.spyOn(console, "warn").mockImplementation(() => {}));
afterEach(() => {
  delete window.__ZIBO_BRIDGE__;
  vi.restoreAllMocks();
});

describe("outside the shell", () => {
  it.each([
    ["no bridge", undefined],
    ["a bridge without listen", { invoke: async () => null }],
    ["something else", "bridge"],
  ])("%s: every call is a no-op", async (_label, value) => {
    window.__ZIBO_BRIDGE__ = value;
    expect(isDesktop()).toBe(false);
    await expect(setDockBadge("3")).resolves.toBeUndefined();
    await expect(sendChatNotification(notification)).resolves.toBe(false);
    await expect(announceLanguage("en")).resolves.toBeUndefined();
    for (const listen of [onChatNotificationClicked, onAppRouteRequested]) {
      const remove = await listen(() => {});
      expect(() => remove()).not.toThrow();
    }
  });
});

describe("inside the shell", () => {
  function install(invoke: (cmd: string, args?: object) => Promise<unknown>) {
    const listeners = new Map<string, (event: { payload: unknown }) => void>();
    const unlisten = vi.fn();
    window.__ZIBO_BRIDGE__ = {
      invoke: vi.fn(invoke),
      listen: vi.fn(async (event: string, handler: (event: { payload: unknown }) => void) => {
        listeners.set(event, handler);
        return unlisten;
      }),
    };
    return { bridge: window.__ZIBO_BRIDGE__ as { invoke: ReturnType<typeof vi.fn> }, listeners, unlisten };
  }

  it("sends the commands with their camelCase arguments", async () => {
    const { bridge } = install(async (cmd) => (cmd === "send_chat_notification" ? true : null));
    expect(isDesktop()).toBe(true);
    await setDockBadge(null);
    expect(await sendChatNotification({ ...notification, extra: "dropped" } as typeof notification)).toBe(true);
    expect(bridge.invoke.mock.calls).toEqual([
      ["set_dock_badge", { label: null }],
      ["send_chat_notification", notification],
    ]);
  });

  it("reports a refused or failed notification as not posted", async () => {
    install(async () => {
      throw "missing argument `title` of send_chat_notification";
    });
    expect(await sendChatNotification(notification)).toBe(false);
    await expect(setDockBadge("1")).resolves.toBeUndefined();
  });

  it.each([
    ["chat-notification-clicked", onChatNotificationClicked],
    ["open-app-route", onAppRouteRequested],
  ] as const)("hands over the route of %s, ignoring payloads that are not text", async (event, listen) => {
    const { listeners, unlisten } = install(async () => null);
    const routes: string[] = [];
    const remove = await listen((route) => routes.push(route));
    const emit = listeners.get(event);
    emit?.({ payload: "/c/u/chat/1/messages?x=a b" });
    emit?.({ payload: { route: "/nope" } });
    expect(routes).toEqual(["/c/u/chat/1/messages?x=a b"]);
    remove();
    expect(unlisten).toHaveBeenCalled();
  });
});
