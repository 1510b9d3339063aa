import { Download, Loader2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { settings } from "../../core/settings";
import { AudioPlayer } from "../../shared/audio/AudioPlayer";
import { downloadFile } from "../../shared/downloadFile";
import { NAMED_PALETTE } from "../../shared/palette";
import type { AudioEntry, MediaEntry } from "./messageRecords";
import { compactName, fileExtension, fileSize } from "./messageText";

const serviceOrigin = (() => {
  try {
    return new URL(settings.apiBaseUrl).origin;
  } catch {
    return null;
  }
})();

/**
 * Media addresses the page may load: https, plain http only from the work service itself (the
 * local one serves its files so), local files and inline images.
 */
export function safeMediaUrl(entry: MediaEntry | AudioEntry, origin: string | null = serviceOrigin): string | null {
  const media = entry as MediaEntry;
  const candidates = [entry.url, typeof media.file === "string" ? media.file : null, media.path, media.full_url];
  const address = candidates.find((c): c is string => typeof c === "string" && c !== "");
  if (!address) return null;
  if (/^(https:|blob:)/i.test(address)) return address;
  if (/^data:image\/(png|jpe?g|gif|webp);/i.test(address)) return address;
  if (/^http:/i.test(address)) {
    try {
      return new URL(address).origin === origin ? address : null;
    } catch {
      return null;
    }
  }
  return null;
}

const kindOf = (entry: MediaEntry) => {
  const major = (entry.type ?? "").split("/")[0];
  return major === "image" || major === "video" || major === "audio" ? major : "file";
};

const TILE_COLOURS: Record<string, string> = {
  pdf: "vermelho",
  doc: "azul", docx: "azul", odt: "azul", rtf: "azul", epub: "azul",
  xls: "verde", xlsx: "verde", csv: "verde", ods: "verde",
  ppt: "laranja", pptx: "laranja",
  zip: "ambar", rar: "ambar", "7z": "ambar", "tar.gz": "ambar", tar: "ambar", gz: "ambar",
  txt: "slate", md: "slate",
  json: "indigo", yaml: "indigo", yml: "indigo", xml: "indigo", dockerfile: "indigo",
  tsx: "cau", ts: "cau", jsx: "cau", css: "cau", scss: "cau", html: "cau",
  py: "verde-agua", sql: "verde-agua", sh: "verde-agua", bas: "verde-agua",
  fig: "violeta", psd: "violeta", ai: "violeta", svg: "violeta",
  apk: "lima", deb: "lima", dmg: "lima", exe: "lima",
  pem: "roxo", pub: "roxo", crt: "roxo", key: "roxo",
  ttf: "rosa", otf: "rosa", woff: "rosa", woff2: "rosa",
};

function tileColours(extension: string) {
  const name = TILE_COLOURS[extension] ?? "slate";
  const entry = NAMED_PALETTE.find((p) => p.name === name) ?? NAMED_PALETTE.find((p) => p.name === "slate")!;
  return { background: entry.light.accent, color: entry.light.bg };
}

function DownloadLink({ url, name }: { url: string; name: string }) {
  return (
    <button type="button" onClick={() => void downloadFile(url, name)} aria-label={`Baixar ${name}`} title={`Baixar ${name}`} className="rounded p-1 text-zinc-500 hover:bg-zinc-100 hover:text-zinc-900 dark:hover:bg-zinc-800">
      <Download className="size-4" aria-hidden />
    </button>
  );
}

/** The coloured tile with a file's extension, shared by messages and the files tab. */
export function FileTile({ name }: { name: string }) {
  const extension = fileExtension(name);
  return (
    <span className="flex size-10 shrink-0 items-center justify-center rounded text-[10px] font-bold uppercase" style={tileColours(extension)}>
      {extension}
    </span>
  );
}

export function FileCard({ entry, url }: { entry: MediaEntry; url: string | null }) {
  const name = entry.name || "arquivo";
  return (
    <div data-testid="file-card" className="flex max-w-xs items-center gap-2 rounded-lg border border-zinc-200 p-2 dark:border-zinc-700">
      <FileTile name={name} />
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="truncate text-sm" title={name}>{compactName(name)}</span>
        <span className="text-xs text-zinc-500">{fileSize(entry.size)}</span>
      </span>
      {url && <DownloadLink url={url} name={name} />}
    </div>
  );
}

/** Images and videos in a grid, other files as cards; a pending message shows a spinner over them. */
export function MediaGrid({ medias, pending, onOpenImage }: { medias: MediaEntry[]; pending?: boolean; onOpenImage?: (url: string) => void }) {
  const { t } = useTranslation();
  const visual = medias.filter((m) => kindOf(m) === "image" || kindOf(m) === "video");
  const others = medias.filter((m) => kindOf(m) !== "image" && kindOf(m) !== "video");
  return (
    <div className="mt-1 flex flex-col gap-1">
      {visual.length > 0 && (
        <div className={`relative grid gap-1 ${visual.length > 1 ? "grid-cols-2" : "grid-cols-1"} max-w-md`}>
          {visual.map((entry, index) => {
            const url = safeMediaUrl(entry);
            if (!url) return null;
            const name = entry.name || "arquivo";
            return (
              <div key={index} className="group/media relative overflow-hidden rounded-lg bg-zinc-100 dark:bg-zinc-800">
                {kindOf(entry) === "image" ? (
                  <button type="button" className="block w-full" onClick={() => onOpenImage?.(url)} aria-label={name}>
                    <img src={url} alt={name} className="max-h-64 w-full object-cover" loading="lazy" />
                  </button>
                ) : (
                  <video src={url} controls className="max-h-64 w-full" preload="metadata" />
                )}
                <span className="absolute top-1 right-1 rounded bg-white/80 opacity-0 group-hover/media:opacity-100 dark:bg-zinc-900/80">
                  <DownloadLink url={url} name={name} />
                </span>
              </div>
            );
          })}
          {pending && (
            <span className="absolute inset-0 flex items-center justify-center bg-white/40 dark:bg-black/40">
              <Loader2 className="size-6 animate-spin" aria-label={t("chat_page.conversation.sending", "Enviando")} />
            </span>
          )}
        </div>
      )}
      {others.map((entry, index) =>
        kindOf(entry) === "audio" ? (
          <AudioPlayer key={index} url={safeMediaUrl(entry)} duration={null} />
        ) : (
          <FileCard key={index} entry={entry} url={safeMediaUrl(entry)} />
        ),
      )}
    </div>
  );
}
