import { Link2, X } from "lucide-react";
import { hasPreview, hostOf, httpOnly, useLinkPreview } from "../conversation/useLinkPreview";

function PreviewChip({ url, onRemove }: { url: string; onRemove: () => void }) {
  const preview = useLinkPreview(url);
  const data = preview.data;
  if (!preview.isPending && !hasPreview(data)) return null;
  const favicon = httpOnly(data?.favicon);
  return (
    <li className="flex max-w-xs items-center gap-2 rounded-md border-l-4 border-violet-400 bg-zinc-50 px-2 py-1 text-xs dark:bg-zinc-800" data-testid="composer-link-preview">
      {favicon ? <img src={favicon} alt="" className="size-3" /> : <Link2 className="size-3 shrink-0" aria-hidden />}
      <span className="flex min-w-0 flex-col">
        <span className="truncate text-zinc-500">{data?.siteName || hostOf(url)}</span>
        <span className="truncate font-medium">{preview.isPending ? "Carregando preview…" : data?.title || url}</span>
      </span>
      <button type="button" onClick={onRemove} aria-label="Remover preview" title="Remover preview" className="rounded p-0.5 hover:bg-zinc-200 dark:hover:bg-zinc-700">
        <X className="size-3" aria-hidden />
      </button>
    </li>
  );
}

/** One chip per web address being written; dismissed ones stay away until the message is sent. */
export function ComposerLinkPreviews({ urls, onDismiss }: { urls: readonly string[]; onDismiss: (url: string) => void }) {
  if (urls.length === 0) return null;
  return (
    <ul className="mb-2 flex flex-wrap gap-1">
      {urls.map((url) => (
        <PreviewChip key={url} url={url} onRemove={() => onDismiss(url)} />
      ))}
    </ul>
  );
}
