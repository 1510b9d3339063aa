import { describe, expect, it } from "vitest";
import type { ChatSummary } from "../chatRecords";
import { droppedWithin, movedAcross, orderOf } from "./dragOrder";
import { buildSections, favoriteAfterDrop, mayEnterSection, positionsOf, sectionOf, unreadLabel, withSectionOrder, type SectionId } from "./sections";

const at = (minute: number) => ({ sent_at: `2026-01-01T10:${String(minute).padStart(2, "0")}:00Z` });
const shared = { is_shared: true, enterprises: [{ id: 9 }] };

describe("which section a chat sits in", () => {
  it.each<[string, Partial<ChatSummary>, SectionId]>([
    ["an unread direct chat", { kind: "direct", unread_messages: 2 }, "directs-unread"],
    ["a read direct chat", { kind: "direct", unread_messages: 0 }, "directs"],
    ["an unread favourite direct chat", { kind: "direct", unread_messages: 2, is_favorite: true }, "favorites"],
    ["an unread environment chat", { kind: "environment", unread_messages: 2 }, "environments"],
    ["an unread channel", { kind: "channel", unread_messages: 1 }, "channel-unread"],
    ["a read channel", { kind: "channel" }, "channel"],
    ["an unread connection chat", { kind: "channel", unread_messages: 1, ...shared }, "connections-unread"],
    ["a read connection chat", { kind: "channel", ...shared }, "connections"],
    ["a shared chat with no partner listed", { kind: "channel", is_shared: true, enterprises: [] }, "channel"],
    ["a shared direct chat", { kind: "direct", ...shared }, "directs"],
  ])("%s", (_case, fields, section) => {
    expect(sectionOf({ id: 1, ...fields })).toBe(section);
  });
});

describe("the sections shown and their order", () => {
  it("shows non-empty sections in their fixed order, and the channels always", () => {
    const sections = buildSections({ "1": { id: 1, kind: "direct", unread_messages: 3 }, "2": { id: 2, kind: "environment", is_favorite: true } }, {});
    expect(sections.map((section) => section.id)).toEqual(["directs-unread", "favorites", "channel"]);
    expect(sections.find((section) => section.id === "channel")?.chats).toEqual([]);
  });

  it("orders unread sections by recency, chats without a last message last", () => {
    const chats = {
      "1": { id: 1, kind: "direct", unread_messages: 1, last_message: at(1) },
      "2": { id: 2, kind: "direct", unread_messages: 1 },
      "3": { id: 3, kind: "direct", unread_messages: 1, last_message: at(5) },
    };
    // A stored order does not apply to the unread sections.
    const sections = buildSections(chats, { sort: { "directs-unread": { "2": 0, "1": 1, "3": 2 } } });
    expect(sections[0]?.chats.map((chat) => chat.id)).toEqual([3, 1, 2]);
  });

  it("puts chats without a stored position after those with one", () => {
    const chats = { "1": { id: 1, kind: "channel", last_message: at(9) }, "2": { id: 2, kind: "channel" }, "3": { id: 3, kind: "channel" } };
    const channel = buildSections(chats, { sort: { channel: { "3": 0, "2": 1 } } }).find((section) => section.id === "channel");
    expect(channel?.chats.map((chat) => chat.id)).toEqual([3, 2, 1]);
  });

  it("keeps the registry's order among equal positions and falls back to recency without a stored one", () => {
    const chats = { "1": { id: 1, kind: "channel", last_message: at(1) }, "2": { id: 2, kind: "channel", last_message: at(2) }, "5": { id: 5, kind: "channel", last_message: at(3) } };
    expect(buildSections(chats, { sort: { channel: { "5": 1, "2": 1, "1": 1 } } }).at(-1)?.chats.map((chat) => chat.id)).toEqual([1, 2, 5]);
    expect(buildSections(chats, { sort: { channel: { "99": 0 } } }).at(-1)?.chats.map((chat) => chat.id)).toEqual([5, 2, 1]);
    expect(buildSections(chats, null).at(-1)?.chats.map((chat) => chat.id)).toEqual([5, 2, 1]);
  });
});

describe("dragging between sections", () => {
  const direct: ChatSummary = { id: 1, kind: "direct" };
  const favoriteDirect: ChatSummary = { id: 2, kind: "direct", is_favorite: true };
  const channel: ChatSummary = { id: 3, kind: "channel" };

  it.each<[string, ChatSummary, SectionId, boolean, boolean | null]>([
    ["a chat into the favourites", direct, "favorites", true, true],
    ["a favourite within its own kind's section", favoriteDirect, "directs", true, false],
    ["a direct chat into the channels", direct, "channel", false, null],
    ["a channel within its section", channel, "channel", true, null],
    ["a favourite within the favourites", favoriteDirect, "favorites", true, null],
  ])("%s", (_case, chat, section, allowed, favourite) => {
    expect(mayEnterSection(chat, section)).toBe(allowed);
    if (allowed) expect(favoriteAfterDrop(chat, section)).toBe(favourite);
  });

  const sections = buildSections({ "1": direct, "2": favoriteDirect, "3": channel, "4": { id: 4, kind: "direct" } }, { sort: { directs: { "1": 0, "4": 1 } } });
  const order = orderOf(sections);

  it("moves a chat before or after the row it is over, and refuses a foreign section", () => {
    expect(movedAcross(order, direct, "favorites", "2", false)).toMatchObject({ favorites: ["1", "2"], directs: ["4"] });
    expect(movedAcross(order, direct, "favorites", "2", true)).toMatchObject({ favorites: ["2", "1"] });
    expect(movedAcross(order, direct, "channel", "3", false)).toBe(order);
    expect(movedAcross(order, favoriteDirect, "directs", null, false)).toMatchObject({ favorites: [], directs: ["1", "4", "2"] });
  });

  it("takes the target row's place on drop within the list the chat started in", () => {
    const within = { startedIn: "directs" as const, below: false };
    expect(droppedWithin(order, "4", "1", within)).toEqual({ section: "directs", ids: ["4", "1"] });
    expect(droppedWithin(order, "1", "4", within)).toEqual({ section: "directs", ids: ["4", "1"] });
    expect(droppedWithin(order, "4", null, within)).toEqual({ section: "directs", ids: ["1", "4"] });
    expect(droppedWithin(order, "99", "1", within)).toBeNull();
  });

  // An unread channel (a section above the favourites) dragged among two favourite channels.
  const unread: ChatSummary = { id: 5, kind: "channel", unread_messages: 2 };
  const favourites = { "6": { id: 6, kind: "channel", is_favorite: true }, "7": { id: 7, kind: "channel", is_favorite: true } };
  const before = orderOf(buildSections({ "5": unread, ...favourites }, { sort: { favorites: { "6": 0, "7": 1 } } }));
  const broughtIn = movedAcross(before, unread, "favorites", "6", false);

  it.each<[string, string, boolean, string[]]>([
    ["just above the first favourite", "6", false, ["5", "6", "7"]],
    ["just below the first favourite", "6", true, ["6", "5", "7"]],
    ["just above the second favourite", "7", false, ["6", "5", "7"]],
    ["just below the second favourite", "7", true, ["6", "7", "5"]],
  ])("drops a chat brought in from a section above %s where it was let go", (_case, overId, below, ids) => {
    expect(broughtIn.favorites).toEqual(["5", "6", "7"]);
    expect(droppedWithin(broughtIn, "5", overId, { startedIn: "channel-unread", below })).toEqual({ section: "favorites", ids });
  });
});

describe("storing an order", () => {
  it("numbers the ids with duplicates removed and keeps the rest of the arrangement", () => {
    expect(positionsOf([5, "3", 5, 8])).toEqual({ "5": 0, "3": 1, "8": 2 });
    const style = { sort: { directs: { "1": 0 }, channel: { "9": 4 } }, other: { keep: true } };
    expect(withSectionOrder(style, "channel", [3, 9])).toEqual({ sort: { directs: { "1": 0 }, channel: { "3": 0, "9": 1 } }, other: { keep: true } });
    expect(withSectionOrder(undefined, "favorites", [1])).toEqual({ sort: { favorites: { "1": 0 } } });
  });

  it("shows counts above 99 as 99+", () => {
    expect([unreadLabel(1), unreadLabel(99), unreadLabel(100)]).toEqual(["1", "99", "99+"]);
  });
});
