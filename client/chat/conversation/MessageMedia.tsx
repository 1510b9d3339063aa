import { Download, Loader2, Pause, Play } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { downloadFile } from "../../shared/downloadFile";
import { NAMED_PALETTE } from "../../shared/palette";
import type { AudioEntry, MediaEntry } from "./messageRecords";
import { compactName, fileExtension, fileSize } from "./messageText";

/** Media addresses the page may load: the service's http(s), local files, inline images. */
export function safeMediaUrl(entry: MediaEntry | AudioEntry): string | null {
  const media = entry as MediaEntry;
  const candidates = [entry.url, typeof media.file === "string" ? media.file : null, media.path, media.full_url];
  const address = candidates.find((c): c is string => typeof c === "string" && c !== "");
  if (!address) return null;
  if (/^(https?:|blob:)/i.test(address)) return address;
  if (/^data:image\/(png|jpe?g|gif|webp);/i.test(address)) return address;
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

export function FileCard({ entry, url }: { entry: MediaEntry; url: string | null }) {
  const name = entry.name || "arquivo";
  const extension = fileExtension(name);
  return (
    <div data-testid="file-card" className="flex max-w-xs items-center gap-2 rounded-lg border border-zinc-200 p-2 dark:border-zinc-700">
      <span className="flex size-10 shrink-0 items-center justify-center rounded text-[10px] font-bold uppercase" style={tileColours(extension)}>
        {extension}
      </span>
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
              <Loader2 className="size-6 animate-spin" aria-label="Enviando" />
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

/** Bar heights (20–99 %) derived from the address, so each audio keeps its own shape. */
export function waveform(url: string, bars: number): number[] {
  let seed = 0;
  for (let i = 0; i < url.length; i++) seed += url.charCodeAt(i);
  return Array.from({ length: bars }, (_, i) => {
    const x = Math.sin(seed + i) * 10_000;
    return (x - Math.floor(x)) * 80 + 20;
  });
}

const clock = (seconds: number) => {
  const whole = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
};

const SPEEDS = [1, 1.5, 2];

/** Play and pause (one audio at a time), seek, elapsed and total time, speed and a waveform. */
export function AudioPlayer({ url, duration, bars = 36 }: { url: string | null; duration: number | null | undefined; bars?: number }) {
  const audio = useRef<HTMLAudioElement>(null);
  const [playing, setPlaying] = useState(false);
  const [elapsed, setElapsed] = useState(0);
  const [total, setTotal] = useState(duration ?? 0);
  const [speed, setSpeed] = useState(0);
  const heights = useMemo(() => waveform(url ?? "", bars), [url, bars]);
  useEffect(() => {
    if (audio.current) audio.current.playbackRate = SPEEDS[speed]!;
  }, [speed]);
  if (!url) return null;
  const toggle = () => {
    const element = audio.current;
    if (!element) return;
    if (element.paused) {
      for (const other of document.querySelectorAll("audio")) if (other !== element) other.pause();
      void element.play().catch(() => setPlaying(false));
    } else element.pause();
  };
  const progress = total > 0 ? elapsed / total : 0;
  return (
    <div data-testid="audio-player" className="flex max-w-xs items-center gap-2 rounded-full bg-zinc-100 px-2 py-1 dark:bg-zinc-800">
      <audio
        ref={audio}
        src={url}
        preload="metadata"
        onPlay={() => setPlaying(true)}
        onPause={() => setPlaying(false)}
        onEnded={() => setPlaying(false)}
        onTimeUpdate={(e) => setElapsed(e.currentTarget.currentTime)}
        onLoadedMetadata={(e) => Number.isFinite(e.currentTarget.duration) && setTotal(e.currentTarget.duration)}
      />
      <button type="button" onClick={toggle} aria-label={playing ? "Pausar" : "Tocar"} className="rounded-full p-1 hover:bg-zinc-200 dark:hover:bg-zinc-700">
        {playing ? <Pause className="size-4" aria-hidden /> : <Play className="size-4" aria-hidden />}
      </button>
      <span className="relative flex h-6 flex-1 items-center gap-px" aria-hidden>
        {heights.map((h, i) => (
          <span key={i} className={`w-0.5 rounded ${i / bars < progress ? "bg-violet-600" : "bg-zinc-400"}`} style={{ height: `${h}%` }} />
        ))}
        <input
          type="range"
          min={0}
          max={total || 0}
          step={0.1}
          value={elapsed}
          aria-label="Posição"
          className="absolute inset-0 opacity-0"
          onChange={(e) => {
            if (audio.current) audio.current.currentTime = Number(e.currentTarget.value);
          }}
        />
      </span>
      <span className="text-xs text-zinc-500 tabular-nums">{`${clock(elapsed)} / ${clock(total)}`}</span>
      <button type="button" onClick={() => setSpeed((s) => (s + 1) % SPEEDS.length)} className="rounded px-1 text-xs font-medium hover:bg-zinc-200 dark:hover:bg-zinc-700">
        {`${SPEEDS[speed]}x`}
      </button>
    </div>
  );
}
