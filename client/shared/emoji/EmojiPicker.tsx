import { Apple, Car, Clock, Flag, Heart, Leaf, Lightbulb, Loader2, Search, Smile, Volleyball, type LucideIcon } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { activeSection, loadEmojiCatalogue, searchEmoji, type EmojiCatalogue, type EmojiItem, type EmojiSection } from "./emojiCatalogue";
import { readRecentEmoji, rememberEmoji } from "./recentEmoji";

export interface PickedEmoji {
  id: string;
  native: string;
}

export interface EmojiPickerProps {
  onPick(emoji: PickedEmoji): void;
  /** Emoji ids the host leaves out (reactions already given, for example). */
  exclude?: string[];
}

const ICONS: Record<string, LucideIcon> = {
  recent: Clock,
  people: Smile,
  nature: Leaf,
  foods: Apple,
  activity: Volleyball,
  places: Car,
  objects: Lightbulb,
  symbols: Heart,
  flags: Flag,
};

const COLUMNS = 9;
const CELL = 32;
const HEADING = 28;
/** Sections drawn on the first frame; the others follow one per frame, so opening stays quick. */
const FIRST_SECTIONS = 2;

const sectionHeight = (section: EmojiSection) => HEADING + Math.ceil(section.emojis.length / COLUMNS) * CELL;

function EmojiGrid({ emojis, onPick }: { emojis: readonly EmojiItem[]; onPick(emoji: EmojiItem): void }) {
  return (
    <div className="grid" style={{ gridTemplateColumns: `repeat(${COLUMNS}, ${CELL}px)`, gridAutoRows: `${CELL}px` }}>
      {emojis.map((emoji) => (
        <button
          key={emoji.id}
          type="button"
          title={emoji.name}
          aria-label={emoji.name}
          className="flex items-center justify-center rounded text-xl leading-none hover:bg-zinc-100 focus-visible:bg-zinc-100 focus-visible:outline-none dark:hover:bg-zinc-800 dark:focus-visible:bg-zinc-800"
          onClick={() => onPick(emoji)}
        >
          {emoji.native}
        </button>
      ))}
    </div>
  );
}

/** The shared emoji picker: recent emoji, the data set's categories and a search. */
export function EmojiPicker({ onPick, exclude }: EmojiPickerProps) {
  const { i18n } = useTranslation();
  const language = i18n.resolvedLanguage ?? i18n.language ?? "pt-BR";
  const [catalogue, setCatalogue] = useState<EmojiCatalogue | null>(null);
  const [failed, setFailed] = useState(false);
  const [query, setQuery] = useState("");
  // Read once per opening: the sections do not move under the pointer while the picker is open.
  const [recent] = useState(readRecentEmoji);
  const [active, setActive] = useState(0);
  const [drawn, setDrawn] = useState(FIRST_SECTIONS);
  const scroller = useRef<HTMLDivElement>(null);
  const sectionElements = useRef<(HTMLElement | null)[]>([]);

  useEffect(() => {
    let alive = true;
    loadEmojiCatalogue(language).then(
      (loaded) => alive && setCatalogue(loaded),
      () => alive && setFailed(true),
    );
    return () => {
      alive = false;
    };
  }, [language]);

  const excludeKey = (exclude ?? []).join("\n");
  const excluded = useMemo(() => new Set(excludeKey ? excludeKey.split("\n") : []), [excludeKey]);

  const sections = useMemo<EmojiSection[]>(() => {
    if (!catalogue) return [];
    // Entries are ids; an emoji itself, or an id the data set no longer has, is tolerated.
    const recentEmojis = new Map<string, EmojiItem>();
    for (const entry of recent) {
      const emoji = catalogue.byId.get(entry) ?? catalogue.byNative.get(entry);
      if (emoji && !excluded.has(emoji.id)) recentEmojis.set(emoji.id, emoji);
    }
    const categories = catalogue.sections.map((section) => ({ ...section, emojis: section.emojis.filter((emoji) => !excluded.has(emoji.id)) }));
    return recentEmojis.size > 0 ? [{ id: "recent", label: "Recentes", emojis: [...recentEmojis.values()] }, ...categories] : categories;
  }, [catalogue, recent, excluded]);

  const sectionCount = sections.length;

  useEffect(() => {
    if (!catalogue || drawn >= sectionCount) return;
    const frame = requestAnimationFrame(() => setDrawn((count) => count + 1));
    return () => cancelAnimationFrame(frame);
  }, [catalogue, drawn, sectionCount]);

  const results = useMemo(() => (catalogue && query.trim() ? searchEmoji(catalogue, query, excluded) : null), [catalogue, query, excluded]);

  const pick = (emoji: EmojiItem) => {
    rememberEmoji(emoji.id);
    onPick({ id: emoji.id, native: emoji.native });
  };

  const goTo = (index: number) => {
    setQuery("");
    setActive(index);
    // After the search is cleared the sections are back in place.
    requestAnimationFrame(() => {
      const section = sectionElements.current[index];
      if (section) scroller.current?.scrollTo?.({ top: section.offsetTop - 4, behavior: "smooth" });
    });
  };

  const onScroll = () => {
    const box = scroller.current;
    if (!box || results) return;
    setActive(activeSection(sectionElements.current.map((element) => element?.offsetTop ?? Infinity), box.scrollTop));
  };

  return (
    <div className="flex flex-col gap-2 p-2" style={{ width: COLUMNS * CELL + 26 }} data-testid="emoji-picker">
      <div className="flex items-center gap-0.5 border-b border-zinc-200 pb-1 dark:border-zinc-700" role="toolbar" aria-label="Categorias">
        {sections.map((section, index) => {
          const Icon = ICONS[section.id] ?? Smile;
          const current = !results && index === active;
          return (
            <button
              key={section.id}
              type="button"
              title={section.label}
              aria-label={section.label}
              aria-pressed={current}
              onClick={() => goTo(index)}
              className={`rounded p-1 ${current ? "bg-violet-100 text-violet-800 dark:bg-violet-900 dark:text-violet-100" : "text-zinc-500 hover:bg-zinc-100 dark:hover:bg-zinc-800"}`}
            >
              <Icon className="size-4" aria-hidden />
            </button>
          );
        })}
      </div>
      <label className="flex items-center gap-1.5 rounded-md border border-zinc-300 px-2 py-1 dark:border-zinc-700">
        <Search className="size-3.5 text-zinc-400" aria-hidden />
        <input
          type="search"
          value={query}
          onChange={(event) => setQuery(event.currentTarget.value)}
          placeholder="Buscar"
          aria-label="Buscar"
          autoFocus
          className="min-w-0 flex-1 bg-transparent text-sm outline-none"
        />
      </label>
      <div ref={scroller} onScroll={onScroll} className="relative h-72 overflow-y-auto" aria-busy={!catalogue && !failed}>
        {!catalogue && !failed && (
          <div className="flex h-full items-center justify-center text-zinc-400">
            <Loader2 className="size-5 animate-spin" aria-hidden />
          </div>
        )}
        {results && results.length === 0 && <p className="p-4 text-center text-sm text-zinc-500">Nenhum emoji encontrado</p>}
        {failed && <p className="p-4 text-center text-sm text-zinc-500">Nenhum emoji encontrado</p>}
        {results && results.length > 0 && <EmojiGrid emojis={results} onPick={pick} />}
        {!results &&
          sections.map((section, index) => (
            <section
              key={section.id}
              ref={(element) => {
                sectionElements.current[index] = element;
              }}
              aria-label={section.label}
              style={index < drawn ? undefined : { height: sectionHeight(section) }}
            >
              <h3 className="sticky top-0 z-10 bg-white/95 px-1 text-xs font-semibold text-zinc-500 dark:bg-zinc-900/95" style={{ height: HEADING, lineHeight: `${HEADING}px` }}>
                {section.label}
              </h3>
              {index < drawn && <EmojiGrid emojis={section.emojis} onPick={pick} />}
            </section>
          ))}
      </div>
    </div>
  );
}
