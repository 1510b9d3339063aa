import { describe, expect, it } from "vitest";
import { translationsIn } from "../translationHarness";
import en from "./en/translation.json";
import ptBR from "./pt-BR/translation.json";

/** Keys that exist only in Portuguese: English shows their Portuguese text on purpose. */
const PORTUGUESE_ONLY = new Set(["page_not_found"]);

type Tree = { [key: string]: string | Tree };

function flatten(tree: Tree, prefix = ""): Map<string, string> {
  const keys = new Map<string, string>();
  for (const [key, value] of Object.entries(tree)) {
    if (typeof value === "string") keys.set(prefix + key, value);
    else for (const [inner, text] of flatten(value, `${prefix}${key}.`)) keys.set(inner, text);
  }
  return keys;
}

const portuguese = flatten(ptBR);
const english = flatten(en);
const PLURAL = /_(zero|one|two|few|many|other)$/;
const pluralBases = (keys: Map<string, string>) => new Set([...keys.keys()].filter((key) => PLURAL.test(key)).map((key) => key.replace(PLURAL, "")));
/** The plural forms a language's counts take: Portuguese has one for whole millions ("many"). */
const pluralForms = (language: string) => new Intl.PluralRules(language).resolvedOptions().pluralCategories;
const ownPluralForm = (key: string, language: string) => (pluralForms(language) as readonly string[]).includes(PLURAL.exec(key)?.[1] ?? "");
const placeholders = (text: string) => [...text.matchAll(/\{\{(\w+)\}\}/g)].map((m) => m[1]).sort();

describe("the translation files", () => {
  it("give every Portuguese key an English text, but for the Portuguese-only ones, and nothing more", () => {
    const missing = [...portuguese.keys()].filter((key) => !english.has(key) && !PORTUGUESE_ONLY.has(key) && !(PLURAL.test(key) && !ownPluralForm(key, "en")));
    const extra = [...english.keys()].filter((key) => !portuguese.has(key));
    expect({ missing, extra }).toEqual({ missing: [], extra: [] });
    for (const key of PORTUGUESE_ONLY) expect(english.has(key)).toBe(false);
  });

  it("use the same placeholders in both languages", () => {
    const differing = [...english.keys()].filter((key) => portuguese.has(key) && placeholders(english.get(key)!).join() !== placeholders(portuguese.get(key)!).join());
    expect(differing).toEqual([]);
  });

  it.each([
    ["pt-BR", portuguese],
    ["en", english],
  ])("have every plural form of the language for each count in %s", (language, keys) => {
    const incomplete = [...pluralBases(keys)].filter((base) => pluralForms(language).some((form) => !keys.has(`${base}_${form}`)));
    expect(incomplete).toEqual([]);
  });
});

describe("counts", () => {
  const bases = [...pluralBases(portuguese)];
  it.each(["pt-BR", "en"] as const)("resolve for 0, 1, 2 and a million in %s, with the number where the text shows it", (language) => {
    const { t } = translationsIn(language);
    const keys = language === "en" ? english : portuguese;
    const unresolved = bases.flatMap((base) =>
      [0, 1, 2, 1_000_000]
        .filter((count) => {
          const text = t(base, { count, who: "Ana", emoji: "👍" });
          const showsCount = keys.get(`${base}_other`)!.includes("{{count}}");
          return text === base || text.includes("{{") || (showsCount && !text.includes(String(count)));
        })
        .map((count) => `${base}:${count}`),
    );
    expect(unresolved).toEqual([]);
  });

  it.each([
    ["pt-BR", ["0 membro", "1 membro", "2 membros"], ["1 arquivo", "2 arquivos"]],
    ["en", ["0 members", "1 member", "2 members"], ["1 file", "2 files"]],
  ] as const)("take the language's own plural rule in %s", (language, members, files) => {
    const { t } = translationsIn(language);
    expect([0, 1, 2].map((count) => t("chat_page.members_count", { count }))).toEqual(members);
    expect([1, 2].map((count) => t("chat_page.scheduled.summary.files", { count }))).toEqual(files);
  });
});
