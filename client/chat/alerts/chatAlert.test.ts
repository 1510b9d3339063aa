import { describe, expect, it } from "vitest";
import type { ChatSummary } from "../chatRecords";
import { alertTextsOf, chatRouteOf, enterpriseUuidOf, isInAppRoute, receivedMessageOf, showsRoute } from "./chatAlert";

function received(text: string, extra: Record<string, unknown> = {}) {
  return receivedMessageOf({
    data: { chat_id: 7, unread_messages: 2, last_message: { id: 40, author: { name: "Ana" }, content: { text } }, ...extra },
  })!;
}

describe("the texts of a chat alert", () => {
  const direct: ChatSummary = { id: 7, kind: "direct", name: "Ana" };
  const dev: ChatSummary = { id: 7, kind: "channel", name: "dev" };
  const long = "x".repeat(150);

  it.each<[string, ReturnType<typeof received>, ChatSummary | undefined, { title: string; body: string }]>([
    ["a direct chat: the author, then the text", received("Oi"), direct, { title: "Ana", body: "Oi" }],
    ["a channel: its name, then author and text", received("Oi"), dev, { title: "# dev", body: "Ana: Oi" }],
    ["a message without text sent a file", received(""), dev, { title: "# dev", body: "Ana: 📎 Enviou um arquivo" }],
    ["a long text is cut at 100 characters", received(long), direct, { title: "Ana", body: `${"x".repeat(100)}…` }],
    ["exactly 100 characters are not cut", received("y".repeat(100)), direct, { title: "Ana", body: "y".repeat(100) }],
    ["an unknown chat is direct by its channel", received("Oi", { channel: "chat.direct.7" }), undefined, { title: "Ana", body: "Oi" }],
    ["an unknown channel has no name", received("Oi", { channel: "chat.channel.7" }), undefined, { title: "Nova mensagem 🚀", body: "Ana: Oi" }],
  ])("%s", (_case, message, chat, texts) => {
    expect(alertTextsOf(message, chat)).toEqual(texts);
  });

  it("counts characters, not UTF-16 units, when cutting", () => {
    expect(alertTextsOf(received("😀".repeat(101)), direct).body).toBe(`${"😀".repeat(100)}…`);
  });

  it.each([null, "x", {}, { data: { unread_messages: 1 } }, { data: { chat_id: {} } }])("ignores a payload without a chat id: %j", (payload) => {
    expect(receivedMessageOf(payload)).toBeNull();
  });
});

describe("the enterprise a message belongs to", () => {
  const memberships = [{ id: 3, uuid: "uuid-b" }];
  it.each<[string, Record<string, unknown>, string | null]>([
    ["the payload's uuid", { enterprise_uuid: "uuid-p", last_message: { enterprise_uuid: "uuid-m" } }, "uuid-p"],
    ["the message's uuid", { last_message: { enterprise_uuid: "uuid-m" }, chat: { enterprise_uuid: "uuid-c" } }, "uuid-m"],
    ["the chat's uuid", { chat: { enterprise_uuid: "uuid-c" } }, "uuid-c"],
    ["an id among the user's enterprises", { enterprise_id: 3 }, "uuid-b"],
    ["an unknown id: the active enterprise", { enterprise_id: 9 }, "uuid-active"],
    ["nothing: the active enterprise", {}, "uuid-active"],
  ])("%s", (_case, data, uuid) => {
    expect(enterpriseUuidOf(receivedMessageOf({ data: { chat_id: 1, ...data } })!, memberships, "uuid-active")).toBe(uuid);
  });

  it("gives no route without an enterprise", () => {
    expect(chatRouteOf(null, "1")).toBeNull();
    expect(chatRouteOf("u", "1")).toBe("/c/u/chat/1/messages");
  });
});

describe("whether the window shows a chat's route", () => {
  const route = "/c/u/chat/1/messages";
  it.each<[string, boolean]>([
    ["/c/u/chat/1/messages", true],
    ["/c/u/chat/1/messages?sidebar=chat", true],
    ["/c/u/chat/1/messages#last", true],
    ["/c/u/chat/1/messages/", true],
    ["/c/U/chat/1/messages", true],
    ["/c/u/chat/12/messages", false],
    ["/c/u/chat/1/files", false],
    ["/c/other/chat/1/messages", false],
    ["/c/u/chat", false],
  ])("%s", (path, shown) => {
    expect(showsRoute(path, route)).toBe(shown);
  });
});

describe("routes a notification may open", () => {
  it.each<[unknown, boolean]>([
    ["/c/u/chat/1/messages", true],
    ["/manage-enterprises?tab=invites#x", true],
    ["//evil.example/path", false],
    ["/\\evil.example", false],
    ["https://evil.example", false],
    ["javascript:alert(1)", false],
    ["c/u/chat/1", false],
    ["/c/u\nchat", false],
    ["", false],
    [42, false],
  ])("%j", (route, accepted) => {
    expect(isInAppRoute(route)).toBe(accepted);
  });
});
