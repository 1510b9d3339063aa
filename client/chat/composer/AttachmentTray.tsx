import { X } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { AudioPlayer } from "../../shared/audio/AudioPlayer";
import { fileSize } from "../conversation/messageText";
import { attachmentKind, chipExtension } from "./attachments";
import type { KeptClip } from "./sendRequest";

/** Object addresses of the files, made once per file and revoked when they leave. */
function useObjectUrls(files: readonly File[]): Map<File, string> {
  const urls = useMemo(() => new Map(files.filter((f) => attachmentKind(f) !== "file").map((f) => [f, URL.createObjectURL(f)])), [files]);
  useEffect(() => () => urls.forEach((url) => URL.revokeObjectURL(url)), [urls]);
  return urls;
}

function RemoveButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button type="button" aria-label={label} title={label} onClick={onClick} className="rounded-full bg-white/90 p-0.5 text-zinc-700 shadow hover:bg-white dark:bg-zinc-900/90 dark:text-zinc-200">
      <X className="size-3" aria-hidden />
    </button>
  );
}

function FileChip({ file, onRemove }: { file: File; onRemove: () => void }) {
  const { t } = useTranslation();
  return (
    <li className="flex items-center gap-1 rounded bg-zinc-100 px-2 py-1 text-xs dark:bg-zinc-800" data-testid="attachment-chip">
      <span className="rounded bg-zinc-300 px-1 text-[10px] font-semibold uppercase dark:bg-zinc-600">{chipExtension(file.name)}</span>
      <span className="max-w-40 truncate">{file.name}</span>
      <span className="text-zinc-500">{fileSize(file.size)}</span>
      <RemoveButton label={t("chat_page.composer.remove_file", { name: file.name, defaultValue: "Remover {{name}}" })} onClick={onRemove} />
    </li>
  );
}

/** A thumbnail that opens a preview; a file whose contents do not match its type falls back to a chip. */
function Thumbnail({ file, url, onRemove, onOpen }: { file: File; url: string; onRemove: () => void; onOpen: () => void }) {
  const { t } = useTranslation();
  const [broken, setBroken] = useState(false);
  if (broken) return <FileChip file={file} onRemove={onRemove} />;
  const name = file.name || "Pré-visualização";
  return (
    <li className="relative size-16 overflow-hidden rounded bg-zinc-100 dark:bg-zinc-800" data-testid="attachment-thumbnail">
      <button type="button" onClick={onOpen} aria-label={name} title={name} className="block size-full">
        {attachmentKind(file) === "image" ? (
          <img src={url} alt={name} className="size-full object-cover" onError={() => setBroken(true)} />
        ) : (
          <video src={url} muted preload="metadata" className="size-full object-cover" onError={() => setBroken(true)} />
        )}
      </button>
      <span className="absolute top-0.5 right-0.5">
        <RemoveButton label={t("chat_page.composer.remove_file", { name: file.name, defaultValue: "Remover {{name}}" })} onClick={onRemove} />
      </span>
    </li>
  );
}

function Preview({ file, url, onClose }: { file: File; url: string; onClose: () => void }) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => event.key === "Escape" && onClose();
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  const name = file.name || "Pré-visualização";
  return (
    <div role="dialog" aria-label={name} className="fixed inset-0 z-50 flex flex-col items-center justify-center gap-2 bg-black/80 p-6" onClick={onClose}>
      <p className="text-sm text-white">{name}</p>
      {attachmentKind(file) === "image" ? (
        <img src={url} alt={name} className="max-h-[80vh] max-w-full object-contain" onClick={(e) => e.stopPropagation()} />
      ) : (
        <video src={url} controls className="max-h-[80vh] max-w-full" onClick={(e) => e.stopPropagation()} />
      )}
    </div>
  );
}

interface AttachmentTrayProps {
  files: readonly File[];
  clips: readonly KeptClip[];
  onRemoveFile: (index: number) => void;
  onRemoveClip: (index: number) => void;
}

/** The message's attachments and kept voice clips, each removable. */
export function AttachmentTray({ files, clips, onRemoveFile, onRemoveClip }: AttachmentTrayProps) {
  const { t } = useTranslation();
  const urls = useObjectUrls(files);
  const [previewing, setPreviewing] = useState<File | null>(null);
  if (files.length === 0 && clips.length === 0) return null;
  const previewUrl = previewing ? urls.get(previewing) : undefined;
  return (
    <div className="mb-2 flex flex-col gap-2" data-testid="attachment-tray">
      {files.length > 0 && (
        <ul className="flex flex-wrap items-center gap-1">
          {files.map((file, index) => {
            const url = urls.get(file);
            return url ? (
              <Thumbnail key={index} file={file} url={url} onRemove={() => onRemoveFile(index)} onOpen={() => setPreviewing(file)} />
            ) : (
              <FileChip key={index} file={file} onRemove={() => onRemoveFile(index)} />
            );
          })}
        </ul>
      )}
      {clips.map((clip, index) => (
        <div key={clip.url} className="flex items-center gap-2" data-testid="kept-clip">
          <AudioPlayer url={clip.url} duration={clip.seconds} bars={56} />
          <RemoveButton label={t("chat_page.composer.discard_audio", "Descartar áudio")} onClick={() => onRemoveClip(index)} />
        </div>
      ))}
      {previewing && previewUrl && <Preview file={previewing} url={previewUrl} onClose={() => setPreviewing(null)} />}
    </div>
  );
}
