import { CalendarClock, FileText, Image, Mic, SendHorizontal, Smile, X } from "lucide-react";
import { Popover } from "radix-ui";
import { forwardRef, useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { EmojiPicker } from "../../shared/emoji/EmojiPicker";
import { FormattingBar } from "../../shared/mentions/FormattingBar";
import { MentionTextarea, type FormatState, type MentionEntry, type MentionTextareaHandle } from "../../shared/mentions/MentionTextarea";
import { idleFormatState } from "../../shared/mentions/mentionTypes";
import { webAddressesOf } from "../../shared/markup/chatMarkup";
import { useEnterprisePeopleQuery } from "../chatQueries";
import type { ChatDetail } from "../chatRecords";
import type { Message } from "../conversation/messageRecords";
import { replyPreview } from "../conversation/messageText";
import { addAttachments, MAX_ATTACHMENTS } from "./attachments";
import { AttachmentTray } from "./AttachmentTray";
import { ComposerLinkPreviews } from "./ComposerLinkPreviews";
import { draftKey } from "./draftStore";
import { GifDialog } from "./gif/GifDialog";
import { hostCandidates } from "./mentionCandidates";
import { AUDIO_ERROR_TEXTS, AudioRecordingError } from "./recording/audioRecording";
import { RecordingBar } from "./recording/RecordingBar";
import { useAudioRecorder } from "./recording/useAudioRecorder";
import { ScheduleDialog } from "./schedule/ScheduleDialog";
import { hasContent, sendRequestOf, type KeptClip, type SendRequest } from "./sendRequest";
import { unsentFiles } from "./unsentFiles";
import { useDraft } from "./useDraft";
import { useFileDrop } from "./useFileDrop";

/** The work service takes texts of up to this many characters. */
export const MAX_TEXT_CHARACTERS = 20_000;
export const TEXT_TOO_LONG_MESSAGE = `A mensagem pode ter no máximo ${MAX_TEXT_CHARACTERS} caracteres.`;
const PREVIEW_DELAY_MS = 500;

export interface ComposerHandle {
  focus: () => void;
  addFiles: (files: File[]) => void;
}

interface ComposerProps {
  chat: ChatDetail;
  replyTo: Message | null;
  onCancelReply: () => void;
  /**
   * Hands a message over. Resolves true once the conversation has taken it (a send at once, a
   * scheduled one when the service has stored it); until then the composer keeps what was written.
   */
  onSend: (request: SendRequest) => Promise<boolean>;
  /** Each change: a keystroke while there is text, a stop when it is emptied. */
  onTyping: (hasText: boolean) => void;
  /** An arrow key in an empty composer: Up edits own messages, from the newest; Down comes back. */
  onEmptyArrow: (direction: "up" | "down") => void;
  typingLine: string;
}

/** The value after it has rested for a while: link previews wait for the address to be written. */
function useSettled<T>(value: T, delayMs: number): T {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), delayMs);
    return () => clearTimeout(timer);
  }, [value, delayMs]);
  return settled;
}

const iconButton = "rounded p-2 text-zinc-500 hover:bg-zinc-100 hover:text-zinc-900 disabled:opacity-40 dark:hover:bg-zinc-800 dark:hover:text-zinc-100";

/**
 * The input under a conversation with what surrounds it: drafts kept per chat, attachments,
 * link previews, voice clips, emoji, GIFs, formatting and scheduling.
 */
export const Composer = forwardRef<ComposerHandle, ComposerProps>(function Composer(props, ref) {
  const { chat } = props;
  const { t } = useTranslation();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const enterpriseId = enterprise?.id ?? null;
  const people = useEnterprisePeopleQuery(chat.kind === "direct" ? enterpriseId : null);
  const candidates = useMemo(() => hostCandidates(chat, people.data ?? []), [chat, people.data]);
  const memoryKey = `${user?.id ?? ""}:${draftKey(enterpriseId ?? "none", chat.id)}`;

  const input = useRef<MentionTextareaHandle>(null);
  const [value, setValue] = useState("");
  const [mentions, setMentions] = useState<MentionEntry[]>([]);
  const [files, setFiles] = useState<File[]>(() => unsentFiles.take(memoryKey).files);
  const [clips, setClips] = useState<KeptClip[]>(() => unsentFiles.take(memoryKey).clips);
  const [dismissed, setDismissed] = useState<ReadonlySet<string>>(new Set());
  const [showFormatting, setShowFormatting] = useState(false);
  const [formatState, setFormatState] = useState<FormatState>(idleFormatState);
  const [emojiOpen, setEmojiOpen] = useState(false);
  const [gifOpen, setGifOpen] = useState(false);
  const [scheduleOpen, setScheduleOpen] = useState(false);
  const [handing, setHanding] = useState(false);
  const mediaPicker = useRef<HTMLInputElement>(null);
  const filePicker = useRef<HTMLInputElement>(null);
  const recorder = useAudioRecorder();

  const draft = useDraft(enterpriseId, chat.id, input);

  // Attachments and clips outlive a switch to another chat for as long as the page lives.
  const held = useRef({ files, clips });
  held.current = { files, clips };
  useEffect(() => () => unsentFiles.keep(memoryKey, held.current), [memoryKey]);

  const addFiles = useCallback(
    (incoming: File[]) => {
      if (incoming.length === 0) return;
      const added = addAttachments(held.current.files, incoming, Math.max(0, held.current.clips.length - 1));
      for (const name of added.tooLarge) toast.error(`${name} excede o limite de 50MB`);
      if (added.overLimit) toast.error(t("limit_file_message", "The maximum limit is 10 files per message."));
      held.current = { ...held.current, files: added.files };
      setFiles(added.files);
    },
    [t],
  );
  useImperativeHandle(ref, () => ({ focus: () => input.current?.focus(), addFiles }), [addFiles]);

  /** A new clip travels as media after the first one, so it takes an attachment's place. */
  const keepClip = (clip: { blob: Blob; seconds: number }): KeptClip[] | null => {
    const current = held.current;
    if (current.clips.length >= 1 && current.files.length + current.clips.length > MAX_ATTACHMENTS) {
      toast.error(t("limit_file_message", "The maximum limit is 10 files per message."));
      return null;
    }
    const next = [...current.clips, { ...clip, url: URL.createObjectURL(clip.blob) }];
    held.current = { ...current, clips: next };
    setClips(next);
    return next;
  };

  const removeClip = (index: number) => {
    const clip = clips[index];
    if (clip) URL.revokeObjectURL(clip.url);
    setClips((current) => current.filter((_, i) => i !== index));
  };

  const onChange = (next: string, nextMentions: MentionEntry[]) => {
    setValue(next);
    setMentions(nextMentions);
    if (draft.changed(next)) props.onTyping(next.trim() !== "");
  };

  const clearAfterSend = () => {
    draft.sent();
    for (const clip of held.current.clips) URL.revokeObjectURL(clip.url);
    held.current = { files: [], clips: [] };
    unsentFiles.keep(memoryKey, held.current);
    setValue("");
    setMentions([]);
    setFiles([]);
    setClips([]);
    setDismissed(new Set());
    props.onCancelReply();
  };

  /** Sends what is written (optionally with clips just recorded); true when it was handed over. */
  const submit = async (options: { scheduledAt?: string; clips?: KeptClip[] } = {}): Promise<boolean> => {
    if (handing) return false;
    const request = sendRequestOf({ value, mentions, chatKind: chat.kind, files, clips: options.clips ?? clips, scheduledAt: options.scheduledAt ?? null });
    if (!request) return false;
    if (request.text !== null && [...request.text].length > MAX_TEXT_CHARACTERS) {
      toast.error(TEXT_TOO_LONG_MESSAGE);
      return false;
    }
    // A scheduled message waits for the service, and the input with it, so nothing typed
    // meanwhile is cleared with it; a send at once is taken by the conversation straight away.
    if (request.scheduled_at === null) {
      const accepted = await props.onSend(request);
      if (accepted) clearAfterSend();
      return accepted;
    }
    setHanding(true);
    try {
      const accepted = await props.onSend(request);
      if (accepted) clearAfterSend();
      return accepted;
    } finally {
      setHanding(false);
      // The input was disabled while waiting, which took the focus away.
      setTimeout(() => input.current?.focus(), 0);
    }
  };

  const showRecordingError = (failure: unknown) => {
    const code = failure instanceof AudioRecordingError ? failure.code : "generic";
    toast.error(t(`audio_error_${code}`, AUDIO_ERROR_TEXTS[code]));
  };

  const stopRecording = async (): Promise<KeptClip[] | null> => {
    const outcome = await recorder.stop();
    if ("error" in outcome) {
      toast.error(
        outcome.error === "no_audio" ? t("audio_error_no_audio", "Could not generate the audio.") : t("audio_error_stop_failed", "Failed to stop recording."),
      );
      return null;
    }
    return keepClip(outcome.clip);
  };

  const drop = useFileDrop(addFiles);
  const settledValue = useSettled(value, PREVIEW_DELAY_MS);
  const previewUrls = useMemo(
    () => (value.trim() === "" ? [] : webAddressesOf(settledValue).filter((url) => !dismissed.has(url))),
    [value, settledValue, dismissed],
  );
  const recording = recorder.status === "recording";
  const canSend = hasContent({ value, files, clips }) && !handing;
  const anything = value.trim() !== "" || files.length > 0 || clips.length > 0;

  return (
    <div className="relative border-t border-zinc-200 p-3 dark:border-zinc-800" data-testid="composer" {...drop.handlers}>
      {drop.over && (
        <div className="pointer-events-none absolute inset-0 z-20 flex items-center justify-center rounded border-2 border-dashed border-violet-400 bg-violet-50/90 text-sm font-medium text-violet-800 dark:bg-violet-950/90 dark:text-violet-100">
          {t("drop_files_here", "Drop to attach")}
        </div>
      )}
      {props.replyTo && (
        <div className="mb-2 flex items-start gap-2 rounded bg-zinc-100 px-2 py-1 text-xs dark:bg-zinc-800" data-testid="reply-target">
          <div className="min-w-0 flex-1">
            <p className="font-medium">{`Respondendo a ${props.replyTo.author?.name || "Usuário"}`}</p>
            <p className="truncate text-zinc-600 dark:text-zinc-300">{replyPreview(props.replyTo)}</p>
          </div>
          <button type="button" aria-label={t("chat_page.composer.cancel_reply", "Cancelar resposta")} onClick={props.onCancelReply} className="rounded p-0.5 hover:bg-zinc-200 dark:hover:bg-zinc-700">
            <X className="size-3" aria-hidden />
          </button>
        </div>
      )}
      <ComposerLinkPreviews urls={previewUrls} onDismiss={(url) => setDismissed((current) => new Set([...current, url]))} />
      <AttachmentTray files={files} clips={clips} onRemoveFile={(index) => setFiles((current) => current.filter((_, i) => i !== index))} onRemoveClip={removeClip} />
      {recording && (
        <RecordingBar
          seconds={recorder.seconds}
          levels={recorder.levels}
          onDiscard={recorder.discard}
          onKeep={() => void stopRecording()}
          onSend={() =>
            void stopRecording().then((kept) => {
              if (kept) void submit({ clips: kept });
            })
          }
        />
      )}
      <div hidden={recording}>
        <div className="flex items-end gap-2">
          <div className="min-h-9 flex-1 rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-900" data-testid="composer-input">
            <MentionTextarea
              ref={input}
              hostCandidates={candidates}
              currentUser={user ? { id: user.id, status: user.status === "absent" ? "absent" : "online" } : null}
              placeholder={t("chat_page.composer.placeholder", "Escreva uma mensagem")}
              ariaLabel={t("chat_page.composer.input_label", "Mensagem")}
              disabled={handing}
              onChange={onChange}
              onSubmit={() => void submit()}
              onEmptyArrow={props.onEmptyArrow}
              onPasteFiles={addFiles}
              onEscape={() => props.replyTo && props.onCancelReply()}
              onFormatStateChange={setFormatState}
            />
          </div>
          <button type="button" aria-label="Enviar" data-testid="composer-send" onClick={() => void submit()} className="rounded-md bg-violet-600 p-2 text-white hover:bg-violet-700 disabled:opacity-50" disabled={!canSend}>
            <SendHorizontal className="size-4" aria-hidden />
          </button>
        </div>
        <div className="mt-1 flex items-center gap-1">
          <button
            type="button"
            onClick={() => setShowFormatting((shown) => !shown)}
            aria-pressed={showFormatting}
            aria-label="Aa"
            title="Aa"
            className={`${iconButton} px-2 text-xs font-semibold`}
          >
            Aa
          </button>
          {showFormatting ? (
            <FormattingBar state={formatState} onFormat={(command) => input.current?.applyFormat(command)} />
          ) : (
            <>
              <input ref={mediaPicker} type="file" accept="image/*,video/*" multiple hidden data-testid="composer-media" onChange={(e) => { addFiles(Array.from(e.currentTarget.files ?? [])); e.currentTarget.value = ""; }} />
              <input ref={filePicker} type="file" multiple hidden data-testid="composer-files" onChange={(e) => { addFiles(Array.from(e.currentTarget.files ?? [])); e.currentTarget.value = ""; }} />
              <button type="button" className={iconButton} aria-label="Mídia (fotos & vídeos)" title="Mídia (fotos & vídeos)" onClick={() => mediaPicker.current?.click()}>
                <Image className="size-4" aria-hidden />
              </button>
              <button type="button" className={iconButton} aria-label="Arquivos" title="Arquivos" onClick={() => filePicker.current?.click()}>
                <FileText className="size-4" aria-hidden />
              </button>
              <button type="button" className={iconButton} aria-label="Gravar Áudio" title="Gravar Áudio" disabled={recorder.status !== "idle"} onClick={() => void recorder.start().catch(showRecordingError)}>
                <Mic className="size-4" aria-hidden />
              </button>
              <Popover.Root open={emojiOpen} onOpenChange={setEmojiOpen}>
                <Popover.Trigger className={iconButton} aria-label={t("chat_page.composer.emoji", "Emoji")} title={t("chat_page.composer.emoji", "Emoji")}>
                  <Smile className="size-4" aria-hidden />
                </Popover.Trigger>
                <Popover.Portal>
                  <Popover.Content side="top" align="start" sideOffset={6} className="z-50 rounded-md border border-zinc-200 bg-white shadow-lg dark:border-zinc-700 dark:bg-zinc-900">
                    <EmojiPicker onPick={(emoji) => input.current?.insertText(emoji.native)} />
                  </Popover.Content>
                </Popover.Portal>
              </Popover.Root>
              <button type="button" className={`${iconButton} px-2 text-xs font-bold`} aria-label="Selecionar GIF" title="Selecionar GIF" onClick={() => setGifOpen(true)}>
                GIF
              </button>
              <button type="button" className={iconButton} aria-label="Agendar mensagem" title="Agendar mensagem" disabled={!anything || handing} onClick={() => setScheduleOpen(true)}>
                <CalendarClock className="size-4" aria-hidden />
              </button>
            </>
          )}
        </div>
      </div>
      <p className="h-4 pt-1 text-xs text-zinc-500" data-testid="typing-line" aria-live="polite">
        {props.typingLine}
      </p>
      <GifDialog open={gifOpen} onOpenChange={setGifOpen} onPick={(file) => addFiles([file])} />
      <ScheduleDialog
        open={scheduleOpen}
        onOpenChange={setScheduleOpen}
        hasContent={hasContent({ value, files, clips })}
        busy={handing}
        onConfirm={(scheduledAt) =>
          void submit({ scheduledAt }).then((accepted) => {
            if (accepted) setScheduleOpen(false);
          })
        }
      />
    </div>
  );
});
