import { describe, expect, it } from "vitest";
import { decrementedUnreadCount, syncedUnreadCount } from "./unreadCount";

describe("alert counter", () => {
  it.each([
    [5, 5],
    [2.9, 2],
    [-3, 0],
    ["7", 0],
    [Number.NaN, 0],
    [null, 0],
  ])("sync %j → %d", (value, expected) => expect(syncedUnreadCount(value)).toBe(expected));

  it("never goes below zero", () => {
    expect(decrementedUnreadCount(1)).toBe(0);
    expect(decrementedUnreadCount(0)).toBe(0);
    expect(decrementedUnreadCount(5, 2)).toBe(3);
  });
});
