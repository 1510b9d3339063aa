import { Download } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useParams } from "react-router";
import { usePageTitle } from "../../core/frame/pageTitle";
import { AudioPlayer } from "../../shared/audio/AudioPlayer";
import { downloadFile } from "../../shared/downloadFile";
import { isNearScrollEnd } from "../../shared/scrollEnd";
import { ChatPageHeader } from "../conversation/ChatPageHeader";
import { ProfilePanelProvider } from "../conversation/ProfilePanel";
import { MediaViewer, type ViewerItem } from "../conversation/MediaViewer";
import { FileTile, safeMediaUrl } from "../conversation/MessageMedia";
import { fileSize } from "../conversation/messageText";
import { useOpenConversation } from "../conversation/useOpenConversation";
import { fileKind, fileName, sentDay, type ChatFile } from "./chatFiles";
import { useChatFiles, useSettledSearch } from "./useChatFiles";

const GRID_PREVIEW = 6;

/** Addresses the page may load, by the same rule as the conversation's media. */
const addressOf = (file: ChatFile) => safeMediaUrl({ url: file.url ?? null, path: file.path ?? null });

function DocumentRow({ file }: { file: ChatFile }) {
  const { i18n } = useTranslation();
  const name = fileName(file);
  const url = addressOf(file);
  const sender = file.message?.sender?.name;
  const day = sentDay(file, i18n.language);
  return (
    <li className="flex items-center gap-3 rounded-md px-3 py-2 hover:bg-zinc-50 dark:hover:bg-zinc-900" data-testid="file-row">
      <FileTile name={name} />
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="truncate text-sm" title={name}>
          {name}
        </span>
        <span className="truncate text-xs text-zinc-500">
          {[fileSize(file.size), sender ? `enviado por ${sender}` : "", day ? `em ${day}` : ""].filter(Boolean).join(" · ")}
        </span>
        {fileKind(file) === "audio" && url && <AudioPlayer url={url} duration={null} />}
      </span>
      {url && (
        <button type="button" onClick={() => void downloadFile(url, name)} aria-label={`Baixar ${name}`} title={`Baixar ${name}`} className="rounded p-1.5 text-zinc-500 hover:bg-zinc-100 dark:hover:bg-zinc-800">
          <Download className="size-4" aria-hidden />
        </button>
      )}
    </li>
  );
}

/** A chat's files: photos and videos in a grid, documents and audio in rows, searched and paged. */
export default function FilesPage() {
  const { t } = useTranslation();
  const { chat_id: chatId = "" } = useParams();
  const { chat } = useOpenConversation(chatId);
  const [search, setSearch] = useState("");
  const settled = useSettledSearch(search);
  const listing = useChatFiles(chatId, settled);
  const [showAll, setShowAll] = useState(false);
  const [viewing, setViewing] = useState<{ items: ViewerItem[]; start: number } | null>(null);
  usePageTitle(chat?.name ?? t("page_chat"));

  const visual: ViewerItem[] = listing.files.flatMap((file) => {
    const kind = fileKind(file);
    const url = addressOf(file);
    return url && (kind === "image" || kind === "video") ? [{ url, kind, name: fileName(file) }] : [];
  });
  const documents = listing.files.filter((file) => fileKind(file) === "file" || fileKind(file) === "audio");
  const shown = showAll ? visual : visual.slice(0, GRID_PREVIEW);

  const scroller = useRef<HTMLDivElement>(null);
  const nearEnd = () => {
    const element = scroller.current;
    if (!element || !listing.hasMore || listing.isLoadingMore) return;
    if (isNearScrollEnd(element)) listing.loadMore();
  };
  // A page that does not fill the view gives nothing to scroll: the next one is asked for at once.
  useEffect(nearEnd, [listing.files.length, listing.hasMore, listing.isLoadingMore]);

  return (
    <section data-testid="files-page" className="flex h-full flex-col">
      {chat && (
        <ProfilePanelProvider>
          <ChatPageHeader chat={chat} />
        </ProfilePanelProvider>
      )}
      <div className="min-h-0 flex-1 overflow-y-auto p-4" ref={scroller} onScroll={nearEnd} data-testid="files-scroller">
        <input
          type="search"
          value={search}
          onChange={(event) => setSearch(event.currentTarget.value)}
          placeholder="Pesquisar arquivos"
          aria-label="Pesquisar arquivos"
          className="mb-4 w-full max-w-md rounded-md border border-zinc-300 px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-900"
        />
        {listing.isLoading ? (
          <p className="text-sm text-zinc-500">{t("chat_page.sidebar.loading")}</p>
        ) : listing.files.length === 0 ? (
          <p className="p-6 text-center text-sm text-zinc-500" data-testid="files-empty">
            {settled.trim() ? `Nenhum arquivo encontrado para "${settled.trim()}".` : "Nenhum arquivo neste chat ainda."}
          </p>
        ) : (
          <div className="flex flex-col gap-6">
            {visual.length > 0 && (
              <section>
                <div className="mb-2 flex items-center justify-between">
                  <h2 className="text-sm font-semibold">Fotos e vídeos</h2>
                  {visual.length > GRID_PREVIEW && !showAll && (
                    <button type="button" onClick={() => setShowAll(true)} className="text-xs text-brand hover:underline">
                      Ver tudo
                    </button>
                  )}
                </div>
                <div className="grid grid-cols-3 gap-1 sm:grid-cols-6" data-testid="files-grid">
                  {shown.map((item, index) => (
                    <button key={`${item.url}-${index}`} type="button" onClick={() => setViewing({ items: visual, start: index })} aria-label={item.name} className="aspect-square overflow-hidden rounded bg-zinc-100 dark:bg-zinc-800">
                      {item.kind === "image" ? <img src={item.url} alt={item.name} loading="lazy" className="size-full object-cover" /> : <video src={item.url} muted preload="metadata" className="size-full object-cover" />}
                    </button>
                  ))}
                </div>
              </section>
            )}
            {documents.length > 0 && (
              <section>
                <h2 className="mb-2 text-sm font-semibold">Documentos</h2>
                <ul className="flex flex-col">
                  {documents.map((file, index) => (
                    <DocumentRow key={`${file.id ?? index}`} file={file} />
                  ))}
                </ul>
              </section>
            )}
            {listing.isLoadingMore && <p className="text-center text-xs text-zinc-500">{t("chat_page.files.loading_more", "Carregando…")}</p>}
          </div>
        )}
      </div>
      {viewing && <MediaViewer items={viewing.items} start={viewing.start} onClose={() => setViewing(null)} />}
    </section>
  );
}
