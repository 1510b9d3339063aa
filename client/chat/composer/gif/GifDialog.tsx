import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { FormDialog } from "../../../enterprise/components/Dialogs";
import { isNearScrollEnd } from "../../../shared/scrollEnd";
import { downloadGif, fetchGifPage, GIF_LOAD_ERROR, GifServiceError, LatestRequest, type GifItem } from "./gifSearch";

const SEARCH_DELAY_MS = 350;

interface GridState {
  items: GifItem[];
  nextPage: number | null;
  loading: boolean;
  error: string | null;
}

const EMPTY: GridState = { items: [], nextPage: null, loading: true, error: null };

/**
 * "Selecionar GIF": trending while the search is empty, the search 350 ms after the last
 * keystroke, more results near the end of the grid. Only the newest request's answer is used.
 */
export function GifDialog({ open, onOpenChange, onPick }: { open: boolean; onOpenChange: (open: boolean) => void; onPick: (file: File) => void }) {
  const { t } = useTranslation();
  const [query, setQuery] = useState("");
  const [grid, setGrid] = useState<GridState>(EMPTY);
  const latest = useRef(new LatestRequest());
  const scroller = useRef<HTMLDivElement>(null);

  const load = (search: string, page: number) => {
    const ticket = latest.current.begin();
    setGrid((current) => ({ ...(page === 1 ? EMPTY : current), loading: true, error: null }));
    fetchGifPage(search, page).then(
      (answer) => {
        if (!latest.current.isLatest(ticket)) return;
        setGrid((current) => ({ items: page === 1 ? answer.items : [...current.items, ...answer.items], nextPage: answer.nextPage, loading: false, error: null }));
        if (page === 1) scroller.current?.scrollTo?.({ top: 0 });
      },
      (failure: unknown) => {
        if (!latest.current.isLatest(ticket)) return;
        const message = failure instanceof GifServiceError && failure.message ? failure.message : GIF_LOAD_ERROR;
        setGrid({ items: [], nextPage: null, loading: false, error: message });
      },
    );
  };

  useEffect(() => {
    if (!open) return;
    const timer = setTimeout(() => load(query, 1), SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open, query]);

  const onScroll = () => {
    const element = scroller.current;
    if (!element || grid.loading || grid.nextPage === null || grid.error) return;
    if (isNearScrollEnd(element)) load(query, grid.nextPage);
  };

  const pick = (item: GifItem) => {
    onOpenChange(false);
    void downloadGif(item).then((file) => file && onPick(file));
  };

  return (
    <FormDialog open={open} onOpenChange={onOpenChange} title="Selecionar GIF">
      <input
        type="search"
        value={query}
        onChange={(event) => setQuery(event.currentTarget.value)}
        placeholder="Buscar GIFs..."
        aria-label="Buscar GIFs..."
        className="mb-2 w-full rounded-md border border-zinc-300 px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-900"
      />
      <div ref={scroller} onScroll={onScroll} className="h-80 overflow-y-auto" data-testid="gif-grid-scroller">
        {grid.error ? (
          <p role="alert" className="p-4 text-center text-sm text-red-600">
            {grid.error}
          </p>
        ) : !grid.loading && grid.items.length === 0 ? (
          <p className="p-4 text-center text-sm text-zinc-500">Nenhum GIF encontrado.</p>
        ) : (
          <div className="grid grid-cols-3 gap-1" data-testid="gif-grid">
            {grid.items.map((item) => (
              <button key={item.id} type="button" onClick={() => pick(item)} title={item.description} className="overflow-hidden rounded bg-zinc-100 dark:bg-zinc-800">
                <img src={item.preview.url} alt={item.description} loading="lazy" className="h-24 w-full object-cover" />
              </button>
            ))}
          </div>
        )}
        {grid.loading && <p className="p-2 text-center text-xs text-zinc-500">{t("chat_page.composer.gifs_loading", "Carregando…")}</p>}
      </div>
      <p className="mt-2 text-right text-[10px] text-zinc-500">Powered by KLIPY</p>
    </FormDialog>
  );
}
