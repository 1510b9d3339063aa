import { describe, expect, it } from "vitest";
import { requestLanguage, serverLanguageCode } from "./languages";

describe("request language", () => {
  it.each([
    ["en", "en"],
    ["en-US", "en"],
    ["EN-gb", "en"],
    ["pt-BR", "pt-BR"],
    ["es", "pt-BR"],
    ["", "pt-BR"],
    [undefined, "pt-BR"],
  ])("%j → %s", (current, expected) => expect(requestLanguage(current)).toBe(expected));
});

describe("server language", () => {
  it.each([
    [" en ", "en"],
    ["pt-BR", "pt-BR"],
    ["  ", null],
    [undefined, null],
    [42, null],
  ])("%j → %j", (message, expected) => expect(serverLanguageCode(message)).toBe(expected));
});
