import { describe, expect, it } from "vitest";
import { deleteConfirmed } from "./deleteRule";

describe("confirming an enterprise's deletion by its name", () => {
  it.each([
    ["Zibo Demo", "Zibo Demo", true],
    ["  Zibo Demo ", "Zibo Demo", true],
    ["Zibo Demo", " Zibo Demo  ", true],
    ["zibo demo", "Zibo Demo", false],
    ["Zibo  Demo", "Zibo Demo", false],
    ["Zibo Dem", "Zibo Demo", false],
    ["", "", false],
  ])("%j for %j → %s", (typed, name, enabled) => expect(deleteConfirmed(typed, name)).toBe(enabled));
});
