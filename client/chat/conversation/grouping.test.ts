import { describe, expect, it } from "vitest";
import { translationsIn } from "../../shared/translationHarness";
import { firstUnreadOf, messageRows, unreadLabel } from "./grouping";
import type { Message } from "./messageRecords";

const portuguese = translationsIn("pt-BR");
const english = translationsIn("en");
const inPortuguese = { t: portuguese.t, language: "pt-BR" };

const now = new Date(2026, 2, 10, 15, 0, 0);
const at = (day: number, h: number, m: number, s = 0) => new Date(2026, 2, day, h, m, s).toISOString();
const msg = (id: number, author: number | null, sent: string, extra: Partial<Message> = {}): Message => ({
  id,
  author: author === null ? null : { id: author, name: `P${author}` },
  sent_at: sent,
  content: { text: "x" },
  ...extra,
});
const shape = (rows: ReturnType<typeof messageRows>) =>
  rows.map((row) => (row.kind === "group" ? row.messages.map((m) => m.id).join("+") : row.kind === "day" ? `[${row.label}]` : "--"));

describe("grouping", () => {
  it.each<[string, Message[], string[]]>([
    ["same author 4 minutes apart groups", [msg(1, 1, at(10, 14, 0)), msg(2, 1, at(10, 14, 4))], ["[Hoje]", "1+2"]],
    ["6 minutes apart does not", [msg(1, 1, at(10, 14, 0)), msg(2, 1, at(10, 14, 6))], ["[Hoje]", "1", "2"]],
    ["the window counts from the group's first message", [msg(1, 1, at(10, 14, 0)), msg(2, 1, at(10, 14, 4)), msg(3, 1, at(10, 14, 8))], ["[Hoje]", "1+2", "3"]],
    ["another author splits", [msg(1, 1, at(10, 14, 0)), msg(2, 2, at(10, 14, 1))], ["[Hoje]", "1", "2"]],
    ["unknown authors never group", [msg(1, null, at(10, 14, 0)), msg(2, null, at(10, 14, 1))], ["[Hoje]", "1", "2"]],
    [
      "system messages stand alone",
      [msg(1, 1, at(10, 14, 0)), msg(2, 1, at(10, 14, 1), { system: { kind: "member_added" } }), msg(3, 1, at(10, 14, 2))],
      ["[Hoje]", "1", "2", "3"],
    ],
    ["a new day separates", [msg(1, 1, at(9, 23, 58)), msg(2, 1, at(10, 0, 1))], ["[Ontem]", "1", "[Hoje]", "2"]],
    ["older days read in full", [msg(1, 1, at(5, 9, 0))], ["[05 de março de 2026]", "1"]],
  ])("%s", (_name, messages, expected) => {
    expect(shape(messageRows(messages, null, now, inPortuguese))).toEqual(expected);
  });

  it("names the days in English for an English user", () => {
    const messages = [msg(1, 1, at(5, 9, 0)), msg(2, 1, at(9, 9, 0)), msg(3, 1, at(10, 9, 0))];
    expect(shape(messageRows(messages, null, now, { t: english.t, language: "en" }))).toEqual(["[March 5, 2026]", "1", "[Yesterday]", "2", "[Today]", "3"]);
  });

  it("splits a group at the first unread message and puts the divider there", () => {
    const messages = [msg(1, 1, at(10, 14, 0)), msg(2, 1, at(10, 14, 1)), msg(3, 1, at(10, 14, 2))];
    expect(shape(messageRows(messages, 2, now, inPortuguese))).toEqual(["[Hoje]", "1", "--", "2+3"]);
  });
});

describe("the unread divider", () => {
  const twenty = Array.from({ length: 20 }, (_, i) => msg(i + 1, 1, at(10, 14, i)));

  it.each([
    [3, 18],
    [20, 1],
    [30, null],
    [0, null],
  ])("with %i unread of 20 loaded goes before message %s", (unread, expected) => {
    expect(firstUnreadOf(twenty, unread)).toBe(expected);
  });

  it.each([
    [portuguese, ["1 mensagem não lida", "4 mensagens não lidas"]],
    [english, ["1 unread message", "4 unread messages"]],
  ])("counts in words (%#)", (translations, texts) => {
    expect([unreadLabel(1, translations.t), unreadLabel(4, translations.t)]).toEqual(texts);
  });
});
