import { describe, expect, it } from "vitest";
import type { ChatDetail, ChatSummary } from "../chatRecords";
import { chatOfEvent, chatsWithStatus, detailWithStatus, pathLeavingChat, removalMessage, removalOfEvent, statusOfEvent, typingOfEvent } from "./chatEvents";

describe("event payloads missing fields are ignored", () => {
  it.each<[string, (payload: unknown) => unknown, unknown]>([
    ["a chat without data", chatOfEvent, {}],
    ["a chat without id", chatOfEvent, { data: { name: "x" } }],
    ["a removal without chat id", removalOfEvent, { data: { reason: "x" } }],
    ["a typing signal without is_typing", typingOfEvent, { data: { chat_id: 1, user_id: 2 } }],
    ["a typing signal of a non-numeric user", typingOfEvent, { data: { chat_id: 1, user_id: "bot", is_typing: true } }],
    ["a status without status", statusOfEvent, { user_id: 1 }],
    ["a status naming nobody", statusOfEvent, { status: "online" }],
    ["text", statusOfEvent, "online"],
  ])("%s", (_case, read, payload) => {
    expect(read(payload)).toBeNull();
  });

  it("reads the well-formed ones", () => {
    expect(removalOfEvent({ data: { chat_id: 4, reason: "visibility_changed" } })).toEqual({ chatId: "4", reason: "visibility_changed" });
    expect(typingOfEvent({ data: { chat_id: 1, user_id: 2, user_name: "Ana", is_typing: false } })).toEqual({ chatId: "1", userId: "2", userName: "Ana", isTyping: false });
  });
});

describe("a change of presence status", () => {
  const twins: Record<string, ChatSummary> = {
    "1": { id: 1, kind: "direct", name: "Ana Souza", user: { id: 10 }, status: "online" },
    "2": { id: 2, kind: "direct", name: "Ana Souza", user: { id: 11 }, status: "online" },
    "3": { id: 3, kind: "channel", name: "Ana Souza" },
    "4": { id: 4, kind: "direct", name: "Bruno" },
  };

  it("reaches the person it names by id, not a namesake", () => {
    const next = chatsWithStatus(twins, statusOfEvent({ user_id: 11, user_name: "Ana Souza", status: "absent" })!);
    expect(next["1"]?.status).toBe("online");
    expect(next["2"]?.status).toBe("absent");
    expect(next["3"]).toBe(twins["3"]);
  });

  it("falls back to the name for chats that do not say who they are with", () => {
    const next = chatsWithStatus(twins, statusOfEvent({ user_id: 99, user_name: "Bruno", status: "absent" })!);
    expect(next["4"]?.status).toBe("absent");
  });

  it("updates the open chat's matching participants", () => {
    const detail: ChatDetail = { id: 3, kind: "channel", participants: [null, { user: { id: 10, name: "Ana Souza" } }, { user: { id: 11, name: "Ana Souza" } }] };
    const next = detailWithStatus(detail, statusOfEvent({ user_id: 10, user_name: "Ana Souza", status: "absent" })!);
    expect(next.participants?.map((p) => p?.user?.status)).toEqual([undefined, "absent", undefined]);
  });
});

describe("leaving a chat's pages", () => {
  it.each([
    ["/c/u/chat/1/messages", "1", "/c/u/chat"],
    ["/c/u/chat/1", "1", "/c/u/chat"],
    ["/c/u/chat/12/messages", "1", null],
    ["/c/u/chat/12/messages", "12", "/c/u/chat"],
    ["/c/u/chat/directories/people", "1", null],
  ])("%s after leaving chat %s goes to %s", (path, chatId, expected) => {
    expect(pathLeavingChat(path, chatId)).toBe(expected);
  });

  it.each([
    ["visibility_changed", "dev", "O canal dev agora é privado"],
    ["visibility_changed", undefined, "Este canal agora é privado"],
    ["removed", "dev", "Você foi removido de dev"],
    [null, undefined, "Você foi removido deste canal"],
    ["left", "dev", "Você saiu de dev"],
    ["left", undefined, "Você saiu do canal"],
  ])("says why (%s, %s)", (reason, name, text) => {
    expect(removalMessage({ chatId: "1", reason }, name)).toBe(text);
  });
});
