import { describe, expect, it } from "vitest";
import { translationsIn } from "../../shared/translationHarness";
import { hitDate, hitDateLabel, mergeHits, pageOf, pageParam, placeLabel, snippetAround } from "./searchResults";

describe("search results", () => {
  it.each([
    ["short text", "text", "short text"],
    [`${"a".repeat(150)}alvo${"b".repeat(150)}`, "alvo", `...${"a".repeat(100)}alvo${"b".repeat(100)}...`],
    [`alvo${"b".repeat(150)}`, "ALVO", `alvo${"b".repeat(100)}...`],
    [`${"a".repeat(120)}alvo`, "alvo", `...${"a".repeat(100)}alvo`],
  ])("cuts a window of 100 characters around the first match (%#)", (text, query, expected) => {
    expect(snippetAround(text, query)).toBe(expected);
  });

  it.each([
    [new Date(2026, 11, 15, 9, 5), "Hoje às 09:05", "Today at 09:05"],
    [new Date(2026, 11, 14, 23, 59), "Ontem às 23:59", "Yesterday at 23:59"],
    [new Date(2026, 2, 3, 18, 40), "3 de mar, 18:40", "Mar 3, 18:40"],
  ])("labels %s as %j, in English %j", (date, portuguese, english) => {
    const now = new Date(2026, 11, 15, 12, 0);
    expect(hitDateLabel(date, now, { t: translationsIn("pt-BR").t, language: "pt-BR" })).toBe(portuguese);
    expect(hitDateLabel(date, now, { t: translationsIn("en").t, language: "en" })).toBe(english);
  });

  it("reads instants with an offset as instants and plain times as local", () => {
    expect(hitDate("2026-12-15T12:00:00Z")?.getTime()).toBe(Date.UTC(2026, 11, 15, 12));
    expect(hitDate("2026-12-15 12:00:00")?.getHours()).toBe(12);
    expect(hitDate("nonsense")).toBeNull();
  });

  it.each([
    ["channel", "# geral"],
    ["direct", "Mensagem direta"],
    ["environment", "geral"],
  ])("places a %s hit as %j", (kind, expected) => {
    expect(placeLabel(kind, "geral", "Mensagem direta")).toBe(expected);
  });

  it("merges hits of several chats newest first, without empty texts, and pages them", () => {
    const merged = mergeHits([
      { chatId: "1", chatName: "geral", chatKind: "channel", hits: [{ id: 1, message: "velha", created_at: "2026-01-01T10:00:00Z" }, { id: 2, message: " ", created_at: "2026-06-01T10:00:00Z" }] },
      { chatId: "2", chatName: "Ana", chatKind: "direct", hits: [{ id: 3, content: { text: "nova" }, created_at: "2026-03-01T10:00:00Z" }] },
    ]);
    expect(merged.map((hit) => [hit.id, hit.chatName])).toEqual([[3, "Ana"], [1, "geral"]]);
    const many = Array.from({ length: 45 }, (_, i) => i);
    expect(pageOf(many, 3)).toEqual({ items: [40, 41, 42, 43, 44], lastPage: 3 });
    expect(pageOf(many, 9).items[0]).toBe(40);
  });

  it.each([
    [null, 1],
    ["3", 3],
    ["0", 1],
    ["2.5", 1],
    ["abc", 1],
  ])("reads page %j as %i", (value, page) => {
    expect(pageParam(value)).toBe(page);
  });
});
