import { ChevronLeft, ChevronRight, X, ZoomIn, ZoomOut } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

export interface ViewerItem {
  url: string;
  kind: "image" | "video";
  name: string;
}

const MIN_ZOOM = 1;
const MAX_ZOOM = 5;
const clampZoom = (zoom: number) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));

/**
 * The loaded messages' images and videos, one at a time: arrows browse, Escape closes, zoom from
 * 1 to 5 times (buttons by 0.5, the wheel by 0.25, the percentage resets), drag when zoomed in.
 */
export function MediaViewer({ items, start, onClose }: { items: ViewerItem[]; start: number; onClose: () => void }) {
  const { t } = useTranslation();
  const [index, setIndex] = useState(start);
  const [zoom, setZoom] = useState(1);
  const [offset, setOffset] = useState({ x: 0, y: 0 });
  const dragging = useRef<{ x: number; y: number } | null>(null);
  const item = items[index];

  const changeZoom = (next: number) => {
    const zoomed = clampZoom(next);
    setZoom(zoomed);
    if (zoomed === 1) setOffset({ x: 0, y: 0 });
  };
  const go = (step: number) => {
    setIndex((current) => (current + step + items.length) % items.length);
    changeZoom(1);
  };

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
      else if (event.key === "ArrowLeft" && items.length > 1) go(-1);
      else if (event.key === "ArrowRight" && items.length > 1) go(1);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  });

  if (!item) return null;
  const button = "rounded-full bg-white/10 p-2 text-white hover:bg-white/20";
  return (
    <div role="dialog" aria-modal="true" aria-label={item.name} data-testid="media-viewer" className="fixed inset-0 z-50 flex flex-col bg-black/90">
      <div className="flex items-center justify-end gap-2 p-3">
        {items.length > 1 && <span className="mr-auto text-sm text-white/80">{`${index + 1} / ${items.length}`}</span>}
        <button type="button" className={button} aria-label={t("chat_page.conversation.zoom_out", "Diminuir zoom")} onClick={() => changeZoom(zoom - 0.5)}>
          <ZoomOut className="size-4" aria-hidden />
        </button>
        <button type="button" className="rounded px-2 text-sm text-white hover:bg-white/20" onClick={() => changeZoom(1)}>
          {`${Math.round(zoom * 100)}%`}
        </button>
        <button type="button" className={button} aria-label={t("chat_page.conversation.zoom_in", "Aumentar zoom")} onClick={() => changeZoom(zoom + 0.5)}>
          <ZoomIn className="size-4" aria-hidden />
        </button>
        <button type="button" className={button} aria-label={t("close", "Fechar")} onClick={onClose}>
          <X className="size-4" aria-hidden />
        </button>
      </div>
      <div
        className="relative flex min-h-0 flex-1 items-center justify-center overflow-hidden"
        onWheel={(event) => changeZoom(zoom + (event.deltaY < 0 ? 0.25 : -0.25))}
        onPointerDown={(event) => {
          if (zoom > 1) dragging.current = { x: event.clientX - offset.x, y: event.clientY - offset.y };
        }}
        onPointerMove={(event) => {
          if (dragging.current) setOffset({ x: event.clientX - dragging.current.x, y: event.clientY - dragging.current.y });
        }}
        onPointerUp={() => (dragging.current = null)}
        onPointerLeave={() => (dragging.current = null)}
      >
        {items.length > 1 && (
          <button type="button" className={`${button} absolute left-3 z-10`} aria-label={t("previous", "Anterior")} onClick={() => go(-1)}>
            <ChevronLeft className="size-5" aria-hidden />
          </button>
        )}
        {item.kind === "image" ? (
          <img
            src={item.url}
            alt={item.name}
            draggable={false}
            className={`max-h-full max-w-full select-none ${zoom > 1 ? "cursor-grab" : ""}`}
            style={{ transform: `translate(${offset.x}px, ${offset.y}px) scale(${zoom})` }}
          />
        ) : (
          <video src={item.url} controls className="max-h-full max-w-full" />
        )}
        {items.length > 1 && (
          <button type="button" className={`${button} absolute right-3 z-10`} aria-label={t("next", "Próxima")} onClick={() => go(1)}>
            <ChevronRight className="size-5" aria-hidden />
          </button>
        )}
      </div>
    </div>
  );
}
