import { describe, expect, it } from "vitest";
import { mentionQueryBefore, mergeCandidates, presenceOf, suggestionsFor } from "./mentionSuggestions";
import type { MentionCandidate } from "./mentionTypes";

const todos: MentionCandidate = { id: "all", name: "Todos", aliases: ["all", "todos", "everyone"] };
const person = (id: number, name: string, aliases?: string[]): MentionCandidate => ({ id, name, aliases });

describe("the query before the caret", () => {
  it.each<[string, string | null]>([
    ["oi @", ""],
    ["oi @an", "an"],
    ["@joao_2", "joao_2"],
    ["oi @ana ", null],
    ["oi @ana.", null],
    ["@joão", null],
    ["sem arroba", null],
  ])("%j → %j", (text, query) => {
    expect(mentionQueryBefore(text)).toBe(query);
  });
});

describe("candidates", () => {
  it("drops duplicates by id, puts all first and knows who is in the host list", () => {
    const merged = mergeCandidates([person(1, "Ana"), person(2, "Bruno")], [person(2, "Bruno"), todos, { ...person(1, "Ana") , id: "1" }]);
    expect(merged.map((s) => [s.candidate.id, s.inHost])).toEqual([
      ["all", true],
      [1, true],
      [2, true],
    ]);
  });

  it("matches names and aliases, orders all, prefixes and host members first, shows at most eight", () => {
    const env = [person(10, "Mariana Lima"), person(11, "Ana Clara"), person(12, "Joana")];
    const host = [todos, person(20, "Diana"), person(21, "Ana Paula"), person(22, "Zé", ["anazé"])];
    const merged = mergeCandidates(env, host);
    expect(suggestionsFor("ana", merged).map((s) => s.candidate.name)).toEqual([
      // all's aliases do not contain "ana", so it is not listed
      "Ana Paula", // prefix, host
      "Zé", // prefix by alias, host
      "Ana Clara", // prefix, not in host
      "Diana", // contains, host
      "Mariana Lima", // contains, environment order
      "Joana",
    ]);
    expect(suggestionsFor("TOD", merged)[0]!.candidate.id).toBe("all");
    const many = mergeCandidates([], Array.from({ length: 12 }, (_, i) => person(i, `Pessoa ${i}`)));
    expect(suggestionsFor("", many)).toHaveLength(8);
  });

  it("counts the signed-in user as online unless it says otherwise", () => {
    const me = person(5, "Eu");
    expect(presenceOf(me, { id: "5" })).toBe("online");
    expect(presenceOf(me, { id: 5, status: "away" })).toBe("away");
    expect(presenceOf({ ...me, status: "busy" }, { id: 6 })).toBe("busy");
  });
});
