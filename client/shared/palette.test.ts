import { describe, expect, it } from "vitest";
import { accentColour, NAMED_PALETTE } from "./palette";

describe("the named palette", () => {
  it("has its twenty entries in order", () => {
    expect(NAMED_PALETTE).toHaveLength(20);
    expect(NAMED_PALETTE[0]?.name).toBe("roxo");
    expect(NAMED_PALETTE.at(-1)?.name).toBe("grafite");
  });

  it.each([
    ["azul", "#2563eb"],
    ["#123abc", "#123abc"],
    ["red; background: url(x)", "#5A1980"],
    [null, "#5A1980"],
  ])("%s as a CSS colour is %s", (value, colour) => expect(accentColour(value)).toBe(colour));
});
