import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ChatSummary } from "../chatRecords";
import { unreadMarkText } from "./ChatUnreadMark";
import { dockLabelOf } from "./dockLabel";
import { alertTitleOf, createTitleFlasher, pageTitleOf } from "./titleFlash";

describe("the dock label", () => {
  const chat = (id: number, kind: string, unread?: unknown): ChatSummary => ({ id, kind, unread_messages: unread as number });
  it.each<[string, ChatSummary[], string | null]>([
    ["direct messages are counted, others not", [chat(1, "direct", 3), chat(2, "direct", 2), chat(3, "channel", 7)], "5"],
    ["only other chats unread: a dot", [chat(3, "channel", 7), chat(4, "environment", 1)], "●"],
    ["nothing unread: no label", [chat(1, "direct", 0), chat(3, "channel", 0)], null],
    ["missing and negative counts are ignored", [chat(1, "direct"), chat(2, "direct", -4), chat(3, "channel", "2")], null],
    ["no chats", [], null],
  ])("%s", (_case, chats, label) => {
    expect(dockLabelOf(Object.fromEntries(chats.map((c) => [String(c.id), c])))).toBe(label);
  });
});

describe("the chat entry's number in the collapsed navigation", () => {
  it.each<[number, string]>([
    [7, "7"],
    [99, "99"],
    [100, "99+"],
  ])("%i", (total, text) => {
    expect(unreadMarkText(total)).toBe(text);
  });
});

describe("the alert title", () => {
  it.each<[number, string]>([
    [1, "(1) Nova Notificação"],
    [2, "(2) Novas Notificações"],
    [98, "(98) Novas Notificações"],
    [99, "(99+) Novas Notificações"],
    [120, "(99+) Novas Notificações"],
  ])("%i", (count, title) => {
    expect(alertTitleOf(count)).toBe(title);
  });

  it.each<[string, string | null]>([
    ["Chat | Zibo", "Chat | Zibo"],
    ["(3) Chat | Zibo", "Chat | Zibo"],
    ["(99+) Chat | Zibo", "Chat | Zibo"],
    ["(2) Novas Notificações", null],
    ["🔔 Zibo", null],
  ])("the page's own title in %j", (title, own) => {
    expect(pageTitleOf(title)).toBe(own);
  });
});

describe("the flashing title", () => {
  let count = 3;
  beforeEach(() => {
    vi.useFakeTimers();
    document.title = "Início | Zibo";
  });
  afterEach(() => vi.useRealTimers());

  it("alternates every second away from the chat pages, then restores the page's title", () => {
    const flasher = createTitleFlasher(document, () => count);
    flasher.start("/c/u/home");
    vi.advanceTimersByTime(1_000);
    expect(document.title).toBe("(3) Novas Notificações");
    vi.advanceTimersByTime(1_000);
    expect(document.title).toBe("Início | Zibo");
    vi.advanceTimersByTime(1_000);
    flasher.stop();
    expect(document.title).toBe("Início | Zibo");
    vi.advanceTimersByTime(5_000);
    expect(document.title).toBe("Início | Zibo");
    flasher.dispose();
  });

  it("does not flash on a chat page", () => {
    const flasher = createTitleFlasher(document, () => count);
    flasher.start("/c/u/chat/1/messages");
    vi.advanceTimersByTime(3_000);
    expect(document.title).toBe("Início | Zibo");
    flasher.dispose();
  });

  it("comes back to the title a page set while it flashed", async () => {
    const flasher = createTitleFlasher(document, () => count);
    flasher.start("/c/u/home");
    vi.advanceTimersByTime(1_000);
    document.title = "Notas | Zibo";
    await Promise.resolve(); // the title watcher runs as a microtask
    flasher.stop();
    expect(document.title).toBe("Notas | Zibo");
    flasher.dispose();
  });
});
