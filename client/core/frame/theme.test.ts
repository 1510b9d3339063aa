import { describe, expect, it } from "vitest";
import { readThemeChoice, resolveTheme } from "./theme";

describe("theme", () => {
  it.each([
    ["dark", "dark"],
    ["system", "system"],
    ["light", "light"],
    [null, "light"],
    ["purple", "light"],
  ])("stored %j reads as %s", (raw, expected) => expect(readThemeChoice(raw)).toBe(expected));

  it.each([
    ["system", true, "dark"],
    ["system", false, "light"],
    ["light", true, "light"],
    ["dark", false, "dark"],
  ] as const)("%s with the system dark=%s → %s", (choice, dark, expected) => expect(resolveTheme(choice, dark)).toBe(expected));
});
