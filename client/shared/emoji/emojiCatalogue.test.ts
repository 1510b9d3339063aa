import type { EmojiMartData } from "@emoji-mart/data";
import { beforeEach, describe, expect, it } from "vitest";
import { activeSection, catalogueFrom, emojiKey, loadEmojiCatalogue, searchEmoji, translationsFrom } from "./emojiCatalogue";
import { MAX_RECENT_EMOJI, RECENT_EMOJI_KEY, readRecentEmoji, rememberEmoji } from "./recentEmoji";

const data = {
  categories: [
    { id: "people", emojis: ["grinning", "wave", "missing"] },
    { id: "custom", emojis: ["grinning"] },
    { id: "nature", emojis: ["dog"] },
  ],
  emojis: {
    grinning: { id: "grinning", name: "Grinning Face", keywords: ["smile", "happy"], skins: [{ unified: "1f600", native: "😀" }], version: 1 },
    wave: { id: "wave", name: "Waving Hand", keywords: ["hello"], skins: [{ unified: "1f44b", native: "👋" }, { unified: "1f44b-1f3fb", native: "👋🏻" }], version: 1 },
    dog: { id: "dog", name: "Dog Face", keywords: ["pet", "happy"], skins: [{ unified: "1f436", native: "🐶" }], version: 1 },
  },
  aliases: {},
  sheet: { cols: 1, rows: 1 },
} as EmojiMartData;

describe("emoji catalogue", () => {
  it("keeps the known categories with their labels, the first skin and known emoji only", () => {
    const catalogue = catalogueFrom(data);
    expect(catalogue.sections.map((s) => [s.label, s.emojis.map((e) => e.native)])).toEqual([
      ["Sorrisos", ["😀", "👋"]],
      ["Natureza", ["🐶"]],
    ]);
  });

  it("searches names and keywords, leaving out excluded ids", () => {
    const catalogue = catalogueFrom(data);
    expect(searchEmoji(catalogue, "HAPPY", new Set()).map((e) => e.id)).toEqual(["grinning", "dog"]);
    expect(searchEmoji(catalogue, "wav", new Set()).map((e) => e.id)).toEqual(["wave"]);
    expect(searchEmoji(catalogue, "happy face", new Set(["dog"])).map((e) => e.id)).toEqual(["grinning"]);
    expect(searchEmoji(catalogue, "nada", new Set())).toEqual([]);
  });

  it.each<[number, number]>([
    [0, 0],
    [119, 0],
    [120, 1],
    [700, 2],
  ])("at scroll %i the bar marks section %i", (scrollTop, index) => {
    expect(activeSection([0, 200, 500], scrollTop)).toBe(index);
  });

  it("searches the interface language's names and tags, accents aside, and still the English words", () => {
    const translations = translationsFrom([
      { hexcode: "1F436", label: "rosto de cachorro", tags: ["animal", "cão"] },
      { hexcode: "1F44B", label: "mão acenando", tags: ["olá"] },
      { hexcode: 42, label: "junk" },
    ]);
    const catalogue = catalogueFrom(data, translations);
    expect(catalogue.byId.get("dog")?.name).toBe("rosto de cachorro");
    expect(searchEmoji(catalogue, "CAO", new Set()).map((e) => e.id)).toEqual(["dog"]);
    expect(searchEmoji(catalogue, "ola", new Set()).map((e) => e.id)).toEqual(["wave"]);
    expect(searchEmoji(catalogue, "pet", new Set()).map((e) => e.id)).toEqual(["dog"]);
    // An emoji the translations do not know keeps its English name.
    expect(catalogue.byId.get("grinning")?.name).toBe("Grinning Face");
  });

  it.each([
    ["1f44d", "1F44D"],
    ["2764-fe0f", "2764"],
    ["2764-FE0F-200D-1F525", "2764-200D-1F525"],
  ])("names %s and %s alike", (unified, key) => expect(emojiKey(unified)).toBe(key));

  it.each<[string, string, string]>([
    ["pt-BR", "coração vermelho", "❤️"],
    ["pt-BR", "polegar", "👍"],
    ["pt-BR", "thumbs", "👍"],
    ["en", "thumbs", "👍"],
  ])("in %s, '%s' finds %s in the full data set", async (language, query, native) => {
    const catalogue = await loadEmojiCatalogue(language);
    expect(searchEmoji(catalogue, query, new Set()).map((e) => e.native)).toContain(native);
  });

  it("loads the full data set with every category of the picker", async () => {
    const catalogue = await loadEmojiCatalogue();
    expect(catalogue.sections.map((s) => s.label)).toEqual(["Sorrisos", "Natureza", "Comida", "Atividade", "Lugares", "Objetos", "Símbolos", "Bandeiras"]);
    expect(catalogue.byId.get("+1")?.native).toBe("👍");
  });
});

describe("recent emoji", () => {
  beforeEach(() => localStorage.clear());

  it("keeps the most recent first, without repeats, at most 24", () => {
    for (let i = 0; i < 30; i++) rememberEmoji(`e${i}`);
    rememberEmoji("e10");
    const recent = readRecentEmoji();
    expect(recent).toHaveLength(MAX_RECENT_EMOJI);
    expect(recent.slice(0, 3)).toEqual(["e10", "e29", "e28"]);
    expect(new Set(recent).size).toBe(recent.length);
  });

  it.each(["{not json", '{"a":1}', "42", '["ok", 3, null, ""]'])("tolerates junk stored: %s", (stored) => {
    localStorage.setItem(RECENT_EMOJI_KEY, stored);
    expect(readRecentEmoji()).toEqual(stored.startsWith("[") ? ["ok"] : []);
    expect(rememberEmoji("x")[0]).toBe("x");
  });
});
