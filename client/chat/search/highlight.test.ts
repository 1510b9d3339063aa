import { describe, expect, it } from "vitest";
import { firstMatchAt, splitMatches } from "./highlight";

const marked = (text: string, query: string) => splitMatches(text, query).map((p) => (p.match ? `[${p.text}]` : p.text)).join("");

describe("splitMatches", () => {
  it.each([
    ["Reunião às 10h, reunião às 15h", "reunião", "[Reunião] às 10h, [reunião] às 15h"],
    ["custo (estimado) de 2*3", "(estimado)", "custo [(estimado)] de 2*3"],
    ["a*b a*b", "*", "a[*]b a[*]b"],
    ["caminho C:\\dados\\novo", "\\dados\\", "caminho C:[\\dados\\]novo"],
    ["nada aqui", "[a-z]+", "nada aqui"],
    ["aaaa", "aa", "[aa][aa]"],
    ["<b>html</b> fica texto", "<b>", "[<b>]html</b> fica texto"],
  ])("marks %j searching %j", (text, query, expected) => {
    expect(marked(text, query)).toBe(expected);
  });

  it("keeps the text whole for an empty query and gives nothing for empty text", () => {
    expect(splitMatches("abc", "  ")).toEqual([{ text: "abc", match: false }]);
    expect(splitMatches("", "abc")).toEqual([]);
  });

  it("searches exactly where lower-casing would move positions", () => {
    // "İ" becomes two UTF-16 units when lower-cased.
    expect(marked("İstanbul istanbul", "istanbul")).toBe("İstanbul [istanbul]");
  });

  it("finds the first match", () => {
    expect(firstMatchAt("Olá MUNDO", "mundo")).toBe(4);
    expect(firstMatchAt("Olá", "x")).toBe(-1);
  });
});
