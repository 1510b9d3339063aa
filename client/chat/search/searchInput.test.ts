import { describe, expect, it } from "vitest";
import { chatsNamed, isSearchShortcut, searchIntent } from "./searchInput";

describe("searchIntent", () => {
  it.each([
    ["a", { kind: "none" }],
    ["  a  ", { kind: "none" }],
    ["ab", { kind: "messages", term: "ab" }],
    ["@ge", { kind: "chats", term: "ge" }],
    ["@", { kind: "chats", term: "" }],
    ["((", { kind: "messages", term: "((" }],
  ])("reads %j as %j", (typed, intent) => {
    expect(searchIntent(typed)).toEqual(intent);
  });

  it("filters chats by name regardless of case", () => {
    const chats = [{ id: 1, name: "Geral" }, { id: 2, name: "Produto" }, { id: 3 }];
    expect(chatsNamed(chats, "GER").map((c) => c.id)).toEqual([1]);
  });

  it.each([
    [{ key: "f", ctrlKey: true, metaKey: false }, true],
    [{ key: "F", ctrlKey: false, metaKey: true }, true],
    [{ key: "f", ctrlKey: false, metaKey: false }, false],
    [{ key: "g", ctrlKey: true, metaKey: false }, false],
  ])("%j is the shortcut: %s", (event, expected) => {
    expect(isSearchShortcut({ altKey: false, shiftKey: false, ...event })).toBe(expected);
  });
});
