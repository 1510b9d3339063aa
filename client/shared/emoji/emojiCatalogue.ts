import type { EmojiMartData } from "@emoji-mart/data";

/** The emoji data set reshaped for the picker: sections in the picker's order, each emoji once. */
export interface EmojiItem {
  id: string;
  name: string;
  keywords: string[];
  /** The first skin variant. */
  native: string;
}

export interface EmojiSection {
  id: string;
  label: string;
  emojis: EmojiItem[];
}

export interface EmojiCatalogue {
  sections: EmojiSection[];
  byId: ReadonlyMap<string, EmojiItem>;
  byNative: ReadonlyMap<string, EmojiItem>;
}

export const CATEGORY_LABELS: Readonly<Record<string, string>> = {
  people: "Sorrisos",
  nature: "Natureza",
  foods: "Comida",
  activity: "Atividade",
  places: "Lugares",
  objects: "Objetos",
  symbols: "Símbolos",
  flags: "Bandeiras",
};

/** An emoji's name and keywords in another language, keyed by `emojiKey` of its code points. */
export type EmojiTranslations = ReadonlyMap<string, { label: string; tags: readonly string[] }>;

/** "1f44d", "1F44D-FE0F" and the like name the same emoji once the variation selector is gone. */
export function emojiKey(codePoints: string): string {
  return codePoints
    .toUpperCase()
    .split("-")
    .filter((part) => part !== "FE0F")
    .join("-");
}

export function catalogueFrom(data: EmojiMartData, translations?: EmojiTranslations): EmojiCatalogue {
  const byId = new Map<string, EmojiItem>();
  const byNative = new Map<string, EmojiItem>();
  for (const [id, emoji] of Object.entries(data.emojis ?? {})) {
    const skin = emoji?.skins?.[0];
    const native = skin?.native;
    if (typeof native !== "string" || native === "") continue;
    const englishName = typeof emoji.name === "string" ? emoji.name : id;
    const englishKeywords = Array.isArray(emoji.keywords) ? emoji.keywords.filter((word) => typeof word === "string") : [];
    // The interface language's words come first; the English ones still find it.
    const translated = typeof skin?.unified === "string" ? translations?.get(emojiKey(skin.unified)) : undefined;
    const item: EmojiItem = {
      id,
      name: translated?.label ?? englishName,
      keywords: translated ? [...translated.tags, englishName, ...englishKeywords] : englishKeywords,
      native,
    };
    byId.set(id, item);
    byNative.set(native, item);
  }
  const sections: EmojiSection[] = [];
  for (const category of data.categories ?? []) {
    const label = CATEGORY_LABELS[category.id];
    if (!label) continue;
    const emojis = (category.emojis ?? []).map((id) => byId.get(id)).filter((item): item is EmojiItem => item !== undefined);
    sections.push({ id: category.id, label, emojis });
  }
  return { sections, byId, byNative };
}

interface CompactEmoji {
  hexcode?: unknown;
  label?: unknown;
  tags?: unknown;
}

export function translationsFrom(entries: readonly CompactEmoji[]): EmojiTranslations {
  const translations = new Map<string, { label: string; tags: string[] }>();
  for (const entry of entries) {
    if (typeof entry?.hexcode !== "string" || typeof entry.label !== "string") continue;
    const tags = Array.isArray(entry.tags) ? entry.tags.filter((tag): tag is string => typeof tag === "string") : [];
    translations.set(emojiKey(entry.hexcode), { label: entry.label, tags });
  }
  return translations;
}

/** Names and keywords of the interface language; none for English, the data set's own. */
async function loadTranslations(language: string): Promise<EmojiTranslations | undefined> {
  if (language.toLowerCase().startsWith("en")) return undefined;
  const module = (await import("emojibase-data/pt/compact.json")) as unknown as { default: CompactEmoji[] };
  return translationsFrom(module.default);
}

const loading = new Map<string, Promise<EmojiCatalogue>>();

/** The data set is large, so it is fetched the first time a picker opens, once per run and language. */
export function loadEmojiCatalogue(language = "pt-BR"): Promise<EmojiCatalogue> {
  const key = language.toLowerCase().startsWith("en") ? "en" : "pt";
  let catalogue = loading.get(key);
  if (!catalogue) {
    catalogue = Promise.all([import("@emoji-mart/data"), loadTranslations(key).catch(() => undefined)]).then(([module, translations]) =>
      catalogueFrom((module as unknown as { default: EmojiMartData }).default, translations),
    );
    catalogue.catch(() => loading.delete(key));
    loading.set(key, catalogue);
  }
  return catalogue;
}

/** Lower case without accents, so "coracao" finds "coração". */
function searchable(text: string): string {
  return text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
}

/** Emoji whose name or a keyword contains every word of the query. */
export function searchEmoji(catalogue: EmojiCatalogue, query: string, exclude: ReadonlySet<string>): EmojiItem[] {
  const words = searchable(query).split(/\s+/).filter(Boolean);
  if (words.length === 0) return [];
  const found: EmojiItem[] = [];
  for (const section of catalogue.sections) {
    for (const emoji of section.emojis) {
      if (exclude.has(emoji.id)) continue;
      const haystack = [searchable(emoji.name), ...emoji.keywords.map(searchable)];
      if (words.every((word) => haystack.some((entry) => entry.includes(word)))) found.push(emoji);
    }
  }
  return found;
}

/** The section the category bar marks: the last one whose top, less 80 pixels, is above the scroll position. */
export function activeSection(sectionTops: readonly number[], scrollTop: number): number {
  let active = 0;
  sectionTops.forEach((top, index) => {
    if (top - 80 <= scrollTop) active = index;
  });
  return active;
}
