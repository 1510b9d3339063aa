import { describe, expect, it } from "vitest";
import { matchEventName } from "./eventNames";

describe("event-name matching", () => {
  const names = ["enterprise.role.updated", ".only.dotted"];
  it.each([
    ["enterprise.role.updated", "enterprise.role.updated"],
    [".enterprise.role.updated", "enterprise.role.updated"],
    ["..enterprise.role.updated", undefined],
    [".only.dotted", ".only.dotted"],
    ["only.dotted", undefined],
    ["enterprise.role", undefined],
    ["", undefined],
  ])("%j → %j", (incoming, expected) => expect(matchEventName(incoming, names)).toBe(expected));
});
