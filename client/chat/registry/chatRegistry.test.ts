import { describe, expect, it } from "vitest";
import type { ChatListResponse, ChatSummary } from "../chatRecords";
import { belongsTo, chatFromDetail, chatMapFromStorage, chatsFromList, mergedChat, totalUnreadOf, withoutTypingUser, withReadMarking, withTypingUser } from "./chatRegistry";

const chat = (id: number | string, fields: Partial<ChatSummary> = {}): ChatSummary => ({ id, name: `chat ${id}`, ...fields });
const junk = [null, 3, "x", [], { name: "no id" }, { id: "" }, { id: null }] as unknown as ChatSummary[];

describe("populateFromList", () => {
  it.each<[string, ChatListResponse | null | undefined, Record<string, boolean>]>([
    ["no answer", undefined, {}],
    ["missing groups", {}, {}],
    ["favourites as an array", { favorites: [chat(4)], channel: [chat(1)], directs: [chat(2)] }, { "1": false, "2": false, "4": true }],
    [
      "favourites as an object of groups",
      { favorites: { directs: [chat(5)], environments: [chat(6)], channel: [chat(7)] }, environments: [chat(8)] },
      { "5": true, "6": true, "7": true, "8": false },
    ],
    ["favourites as an object with groups missing", { favorites: { channel: [chat(7)] } }, { "7": true }],
    ["entries that are not chats with an id", { favorites: junk, channel: [...junk, chat(1)], connections: junk }, { "1": false }],
    ["a chat both favourite and in its group", { favorites: [chat(3)], directs: [chat(3, { name: "again" })] }, { "3": true }],
    ["groups that are not arrays", { channel: { 1: chat(1) } as unknown as ChatSummary[], directs: "x" as unknown as ChatSummary[] }, {}],
  ])("with %s keeps the valid chats flagged", (_case, list, expected) => {
    const chats = chatsFromList(list);
    expect(Object.fromEntries(Object.entries(chats).map(([id, entry]) => [id, entry.is_favorite]))).toEqual(expected);
  });

  it("lets a later duplicate of the groups replace an earlier one", () => {
    const chats = chatsFromList({ channel: [chat(1, { name: "first" })], connections: [chat(1, { name: "second" })] });
    expect(chats["1"]?.name).toBe("second");
  });

  it("keeps the first favourite copy over the group copy", () => {
    const chats = chatsFromList({ favorites: [chat(3, { name: "favourite" })], directs: [chat(3, { name: "group" })] });
    expect(chats["3"]?.name).toBe("favourite");
  });
});

describe("registry updates", () => {
  it("merges a partial into a known chat and reports an unknown one", () => {
    const chats = { "1": chat(1, { unread_messages: 2, is_favorite: true }) };
    expect(mergedChat(chats, { id: 1, unread_messages: 5 })?.["1"]).toMatchObject({ unread_messages: 5, is_favorite: true, name: "chat 1" });
    expect(mergedChat(chats, { id: 9 })).toBeNull();
  });

  it("builds an unknown chat from its detail, preferring what the partial says", () => {
    const detail = { ...chat(7, { kind: "channel", unread_messages: 4, is_favorite: true, status: undefined }), participants: [null, {}, {}] };
    expect(chatFromDetail({ id: 7 }, detail)).toMatchObject({ id: 7, kind: "channel", unread_messages: 4, is_favorite: true, status: "offline", members_count: 3, last_message: null, description: null });
    expect(chatFromDetail({ id: 7, unread_messages: 1, is_favorite: false, last_message: { id: 3 } }, detail)).toMatchObject({ unread_messages: 1, is_favorite: false, last_message: { id: 3 } });
  });

  it("applies a read marking to the known chats only", () => {
    const chats = { "1": chat(1, { unread_messages: 3 }) };
    const next = withReadMarking(chats, { chats: [{ id: 1, unread_messages: 0, last_message: { id: 9 } }, { id: 2, unread_messages: 5 }, null] });
    expect(next).toEqual({ "1": chat(1, { unread_messages: 0, last_message: { id: 9 } }) });
    expect(withReadMarking(chats, "junk")).toBe(chats);
  });

  it("sums the unread counters, ignoring what is not a positive number", () => {
    expect(totalUnreadOf({ a: chat("a", { unread_messages: 3 }), b: chat("b", { unread_messages: -2 }), c: chat("c"), d: chat("d", { unread_messages: 4 }) })).toBe(7);
  });

  it("keeps only another enterprise's chats out of the active registry", () => {
    const active = { id: 3, uuid: "aaaaaaaa-0000-4000-8000-000000000000" };
    expect(belongsTo({ enterprise_uuid: active.uuid.toUpperCase() }, active)).toBe(true);
    expect(belongsTo({ enterprise_uuid: "bbbbbbbb-0000-4000-8000-000000000000" }, active)).toBe(false);
    expect(belongsTo({ enterprise_id: 4 }, active)).toBe(false);
    expect(belongsTo({}, active)).toBe(true);
    expect(belongsTo({}, null)).toBe(false);
  });
});

describe("the stored registry", () => {
  it.each([
    ["text", "junk"],
    ["an array", [chat(1)]],
    ["null", null],
    ["a number", 5],
  ])("reads %s as an empty map", (_case, stored) => {
    expect(chatMapFromStorage(stored)).toEqual({});
  });

  it("keeps the stored chats that have an id, keyed by it", () => {
    expect(chatMapFromStorage({ a: chat(1), b: "x", c: { name: "no id" }, d: chat("z") })).toEqual({ "1": chat(1), z: chat("z") });
  });
});

describe("who is typing", () => {
  it("adds, renames and removes typing users, dropping emptied chats", () => {
    let typing = withTypingUser({}, "1", { id: "5", name: "Ana" });
    typing = withTypingUser(typing, "1", { id: "5", name: "Ana Souza" });
    typing = withTypingUser(typing, "1", { id: "6", name: "Bia" });
    expect(typing).toEqual({ "1": [{ id: "5", name: "Ana Souza" }, { id: "6", name: "Bia" }] });
    typing = withoutTypingUser(typing, "1", "5");
    expect(typing).toEqual({ "1": [{ id: "6", name: "Bia" }] });
    expect(withoutTypingUser(typing, "1", "6")).toEqual({});
    expect(withoutTypingUser(typing, "2", "6")).toBe(typing);
  });
});
