import { Paperclip, SendHorizontal, X } from "lucide-react";
import { forwardRef, useImperativeHandle, useRef, useState, type KeyboardEvent } from "react";
import { toast } from "sonner";
import { fileSize, replyPreview } from "./messageText";
import type { Message } from "./messageRecords";

const MAX_FILE_BYTES = 52_428_800;

export interface ComposerHandle {
  focus: () => void;
  addFiles: (files: File[]) => void;
}

interface ComposerProps {
  replyTo: Message | null;
  onCancelReply: () => void;
  onSend: (text: string, files: File[]) => void;
  /** Each change: a keystroke while there is text, a stop when it is emptied. */
  onTyping: (hasText: boolean) => void;
  /** Up arrow in an empty composer: edit the newest own message. */
  onEditLast: () => void;
  typingLine: string;
}

/** The text field under the conversation: Enter sends, Shift+Enter breaks the line. */
export const Composer = forwardRef<ComposerHandle, ComposerProps>(function Composer(props, ref) {
  const [text, setText] = useState("");
  const [files, setFiles] = useState<File[]>([]);
  const field = useRef<HTMLTextAreaElement>(null);
  const picker = useRef<HTMLInputElement>(null);

  const addFiles = (incoming: File[]) => {
    const fitting = incoming.filter((file) => file.size <= MAX_FILE_BYTES);
    for (const file of incoming) if (file.size > MAX_FILE_BYTES) toast.error(`${file.name} excede 50MB`);
    setFiles((current) => [...current, ...fitting].slice(0, 10));
  };
  useImperativeHandle(ref, () => ({ focus: () => field.current?.focus(), addFiles }));

  const send = () => {
    if (text.trim() === "" && files.length === 0) return;
    props.onSend(text, files);
    setText("");
    setFiles([]);
    field.current?.focus();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Enter" && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      send();
    } else if (event.key === "ArrowUp" && text === "") {
      event.preventDefault();
      props.onEditLast();
    } else if (event.key === "Escape" && props.replyTo) props.onCancelReply();
  };

  return (
    <div className="border-t border-zinc-200 p-3 dark:border-zinc-800" data-testid="composer">
      {props.replyTo && (
        <div className="mb-2 flex items-start gap-2 rounded bg-zinc-100 px-2 py-1 text-xs dark:bg-zinc-800" data-testid="reply-target">
          <div className="min-w-0 flex-1">
            <p className="font-medium">{`Respondendo a ${props.replyTo.author?.name || "Usuário"}`}</p>
            <p className="truncate text-zinc-600 dark:text-zinc-300">{replyPreview(props.replyTo)}</p>
          </div>
          <button type="button" aria-label="Cancelar resposta" onClick={props.onCancelReply} className="rounded p-0.5 hover:bg-zinc-200 dark:hover:bg-zinc-700">
            <X className="size-3" aria-hidden />
          </button>
        </div>
      )}
      {files.length > 0 && (
        <ul className="mb-2 flex flex-wrap gap-1">
          {files.map((file, index) => (
            <li key={index} className="flex items-center gap-1 rounded bg-zinc-100 px-2 py-0.5 text-xs dark:bg-zinc-800">
              <span className="max-w-40 truncate">{file.name}</span>
              <span className="text-zinc-500">{fileSize(file.size)}</span>
              <button type="button" aria-label={`Remover ${file.name}`} onClick={() => setFiles((current) => current.filter((_, i) => i !== index))}>
                <X className="size-3" aria-hidden />
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="flex items-end gap-2">
        <input ref={picker} type="file" multiple hidden data-testid="composer-files" onChange={(e) => { addFiles([...(e.currentTarget.files ?? [])]); e.currentTarget.value = ""; }} />
        <button type="button" aria-label="Anexar arquivos" onClick={() => picker.current?.click()} className="rounded p-2 text-zinc-500 hover:bg-zinc-100 dark:hover:bg-zinc-800">
          <Paperclip className="size-4" aria-hidden />
        </button>
        <textarea
          ref={field}
          data-testid="composer-input"
          aria-label="Mensagem"
          placeholder="Escreva uma mensagem"
          rows={1}
          value={text}
          onChange={(event) => {
            const value = event.currentTarget.value;
            setText(value);
            props.onTyping(value.trim() !== "");
          }}
          onKeyDown={onKeyDown}
          className="max-h-40 min-h-9 flex-1 resize-none rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-900"
        />
        <button type="button" aria-label="Enviar" data-testid="composer-send" onClick={send} className="rounded-md bg-violet-600 p-2 text-white hover:bg-violet-700 disabled:opacity-50" disabled={text.trim() === "" && files.length === 0}>
          <SendHorizontal className="size-4" aria-hidden />
        </button>
      </div>
      <p className="h-4 pt-1 text-xs text-zinc-500" data-testid="typing-line" aria-live="polite">
        {props.typingLine}
      </p>
    </div>
  );
});

