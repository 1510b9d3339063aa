import { afterEach, describe, expect, it } from "vitest";
import { parseStoredJson, readJson, writeJson } from "./storage";

describe("stored JSON", () => {
  it.each([
    ["absent", null],
    ["the text undefined", "undefined"],
    ["the text null", "null"],
    ["text that is not JSON", "{not json"],
    ["a JSON null", " null "],
  ])("treats %s as absent", (_label, raw) => {
    expect(parseStoredJson(raw)).toBeNull();
  });

  it("returns parsed values", () => {
    expect(parseStoredJson<{ id: number }>('{"id":7}')).toEqual({ id: 7 });
    expect(parseStoredJson<boolean>("false")).toBe(false);
  });

  afterEach(() => localStorage.clear());

  it("round-trips through local storage", () => {
    writeJson("local", "user", { id: 3, name: "Ana" });
    expect(readJson("local", "user")).toEqual({ id: 3, name: "Ana" });
  });
});
