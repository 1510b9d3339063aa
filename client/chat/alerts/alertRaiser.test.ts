import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ChatSummary } from "../chatRecords";
import { createAlertRaiser, INVITATIONS_ROUTE, type AlertPorts } from "./alertRaiser";
import { DUPLICATE_WINDOW_MS } from "./recentMessages";

const ACTIVE = "uuid-a";
const OTHER = "uuid-b";
const openChat = `/c/${ACTIVE}/chat/1/messages`;

interface Window {
  path?: string;
  focused?: boolean;
  visible?: boolean;
  chats?: Record<string, ChatSummary>;
}

function setup(window: Window = {}) {
  const calls = {
    sounds: 0,
    counted: 0,
    flashes: 0,
    notified: [] as Array<{ title: string; body: string; route?: string | null; threadId?: string }>,
    updated: [] as unknown[],
    synced: [] as unknown[],
    toasts: [] as unknown[],
    unread: [] as Array<[string, number]>,
  };
  const ports: AlertPorts = {
    currentPath: () => window.path ?? `/c/${ACTIVE}/home`,
    windowFocused: () => window.focused ?? true,
    documentVisible: () => window.visible ?? true,
    chatOf: (id) => (window.chats ?? { "1": { id: 1, kind: "direct", name: "Ana" } })[id],
    memberships: () => [],
    activeEnterpriseUuid: () => ACTIVE,
    updateChat: (message) => calls.updated.push(message.chatId),
    setChatUnread: (chatId, unread) => calls.unread.push([chatId, unread]),
    playSound: () => calls.sounds++,
    notify: (n) => calls.notified.push(n),
    countAlert: () => calls.counted++,
    syncUnreadCount: (total) => calls.synced.push(total),
    startFlashing: () => calls.flashes++,
    setNotification: () => undefined,
    refreshNotifications: () => undefined,
    showToast: (toast) => calls.toasts.push(toast),
    rememberInvitation: () => undefined,
    invitationTexts: (name, sender) => ({ title: "New enterprise invitation", body: `${sender} invited you to join ${name}` }),
  };
  return { raiser: createAlertRaiser(ports), calls };
}

function message(id: number, enterprise = ACTIVE, chatId = 1) {
  return { data: { chat_id: chatId, unread_messages: 1, enterprise_uuid: enterprise, last_message: { id, author: { name: "Bruno" }, content: { text: "Oi" } } } };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("a new chat message", () => {
  it.each<[string, Window, string, boolean]>([
    ["open chat, focused, visible", { path: openChat }, ACTIVE, false],
    ["open chat with a query, focused, visible", { path: `${openChat}?sidebar=chat` }, ACTIVE, false],
    ["open chat, window in the background", { path: openChat, focused: false }, ACTIVE, true],
    ["open chat, window hidden", { path: openChat, visible: false }, ACTIVE, true],
    ["another chat open", { path: `/c/${ACTIVE}/chat/12/messages` }, ACTIVE, true],
    ["another page open", {}, ACTIVE, true],
    ["same chat id, another enterprise", { path: openChat }, OTHER, true],
  ])("%s → alert: %s", (_case, window, enterprise, alerts) => {
    const { raiser, calls } = setup(window);
    raiser.messageReceived(message(40, enterprise));
    expect(calls.updated).toEqual(["1"]);
    expect({ sounds: calls.sounds, counted: calls.counted, notified: calls.notified.length, flashes: calls.flashes }).toEqual(
      alerts ? { sounds: 1, counted: 1, notified: 1, flashes: 1 } : { sounds: 0, counted: 0, notified: 0, flashes: 0 },
    );
  });

  it("routes a message of another enterprise into that enterprise, grouped by chat", () => {
    const { raiser, calls } = setup();
    raiser.messageReceived(message(40, OTHER, 9));
    expect(calls.notified).toEqual([{ title: "Nova mensagem 🚀", body: "Bruno: Oi", route: `/c/${OTHER}/chat/9/messages`, threadId: "9" }]);
  });

  it("alerts once for a message heard twice within the window, and again after it", () => {
    const { raiser, calls } = setup();
    raiser.messageReceived(message(40));
    raiser.messageReceived(message(40));
    expect([calls.sounds, calls.notified.length, calls.counted]).toEqual([1, 1, 1]);
    raiser.messageReceived(message(41));
    expect([calls.sounds, calls.notified.length]).toEqual([2, 2]);
    vi.advanceTimersByTime(DUPLICATE_WINDOW_MS);
    raiser.messageReceived(message(40));
    expect(calls.sounds).toBe(3);
  });
});

describe("a notification", () => {
  const mention = (messageId: number | null, route: unknown = openChat) => ({
    data: { id: 1, context: { title: "Você foi mencionado", message: "Bruno mencionou você", route, ...(messageId ? { message_id: messageId } : {}) } },
  });

  it("toasts, counts and notifies with its route, without sound", () => {
    const { raiser, calls } = setup();
    raiser.notificationReceived(mention(null));
    expect(calls.toasts).toEqual([{ title: "Você foi mencionado", description: "Bruno mencionou você" }]);
    expect(calls.notified).toEqual([{ title: "Você foi mencionado", body: "Bruno mencionou você", route: openChat }]);
    expect([calls.counted, calls.sounds, calls.flashes]).toEqual([1, 0, 1]);
  });

  it.each([
    ["after the chat alert", (r: ReturnType<typeof setup>["raiser"]) => (r.messageReceived(message(40)), r.notificationReceived(mention(40)))],
    ["before the chat alert", (r: ReturnType<typeof setup>["raiser"]) => (r.notificationReceived(mention(40)), r.messageReceived(message(40)))],
  ])("of a message already announced raises no second native notification (%s)", (_case, run) => {
    const { raiser, calls } = setup();
    run(raiser);
    expect([calls.notified.length, calls.counted, calls.sounds]).toEqual([1, 1, 1]);
  });

  it.each(["https://evil.example", "//evil.example", "javascript:alert(1)"])("drops a route outside the app: %s", (route) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { raiser, calls } = setup();
    raiser.notificationReceived(mention(null, route));
    expect(calls.notified[0]?.route).toBeNull();
    expect(warn).toHaveBeenCalled();
    warn.mockRestore();
  });

  it("falls back to its default title", () => {
    const { raiser, calls } = setup();
    raiser.notificationReceived({ data: { id: 2 } });
    expect(calls.toasts).toEqual([{ title: "Notificação", description: "" }]);
  });
});

describe("an invitation", () => {
  it("toasts with a way to the invitations and notifies with their route", () => {
    const { raiser, calls } = setup();
    raiser.inviteReceived({ data: { uuid: "i-1", sender_name: "Ana" } });
    expect(calls.toasts).toEqual([
      { title: "New enterprise invitation", description: "Ana invited you to join Empresa", action: { label: "Ver convites", route: INVITATIONS_ROUTE } },
    ]);
    expect(calls.notified).toEqual([{ title: "New enterprise invitation", body: "Ana invited you to join Empresa", route: INVITATIONS_ROUTE }]);
    expect(calls.counted).toBe(1);
  });
});

describe("a read mark from another window", () => {
  it("sets the chat's unread count and the alert counter from the service", () => {
    const { raiser, calls } = setup();
    raiser.chatRead({ data: { user_id: 5, chat_id: 3, unread_messages: 0, total_unread_messages: 4 } });
    expect(calls.unread).toEqual([["3", 0]]);
    expect(calls.synced).toEqual([4]);
  });
});
