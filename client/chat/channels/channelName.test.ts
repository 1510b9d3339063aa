import { describe, expect, it } from "vitest";
import { cutChannelName, describedAs, isCreatableName, renamedTo } from "./channelName";

describe("channel names", () => {
  it.each([
    ["a".repeat(31), "a".repeat(30)],
    ["a".repeat(30), "a".repeat(30)],
    // Emoji are one character each, never half of one.
    ["😀".repeat(31), "😀".repeat(30)],
  ])("cuts %j to the limit", (input, expected) => {
    expect(cutChannelName(input)).toBe(expected);
  });

  it.each([
    ["   ", false],
    ["", false],
    [" geral ", true],
  ])("creatable(%j) is %s", (name, expected) => {
    expect(isCreatableName(name)).toBe(expected);
  });

  it.each([
    ["  novo ", "geral", "novo"],
    ["geral", "geral", null],
    ["   ", "geral", null],
  ])("renaming to %j from %j sends %j", (draft, current, expected) => {
    expect(renamedTo(draft, current)).toBe(expected);
  });

  it.each([
    ["  texto  ", "texto", undefined],
    ["", "texto", null],
    ["   ", null, undefined],
    [" novo ", null, "novo"],
  ])("describing as %j over %j sends %j", (draft, current, expected) => {
    expect(describedAs(draft, current)).toBe(expected);
  });
});
