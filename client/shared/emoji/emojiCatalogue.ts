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

export function catalogueFrom(data: EmojiMartData): EmojiCatalogue {
  const byId = new Map<string, EmojiItem>();
  const byNative = new Map<string, EmojiItem>();
  for (const [id, emoji] of Object.entries(data.emojis ?? {})) {
    const native = emoji?.skins?.[0]?.native;
    if (typeof native !== "string" || native === "") continue;
    const item: EmojiItem = {
      id,
      name: typeof emoji.name === "string" ? emoji.name : id,
      keywords: Array.isArray(emoji.keywords) ? emoji.keywords.filter((word) => typeof word === "string") : [],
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

let loading: Promise<EmojiCatalogue> | null = null;

/** The data set is large, so it is fetched the first time a picker opens, once per run. */
export function loadEmojiCatalogue(): Promise<EmojiCatalogue> {
  loading ??= import("@emoji-mart/data").then((module) => catalogueFrom((module as unknown as { default: EmojiMartData }).default));
  loading.catch(() => {
    loading = null;
  });
  return loading;
}

/** Emoji whose name or a keyword contains every word of the query. */
export function searchEmoji(catalogue: EmojiCatalogue, query: string, exclude: ReadonlySet<string>): EmojiItem[] {
  const words = query.toLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return [];
  const found: EmojiItem[] = [];
  for (const section of catalogue.sections) {
    for (const emoji of section.emojis) {
      if (exclude.has(emoji.id)) continue;
      const haystack = [emoji.name.toLowerCase(), ...emoji.keywords.map((word) => word.toLowerCase())];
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
