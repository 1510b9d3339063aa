import { useMemo, useState } from "react";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { isServiceError } from "../../core/api/serviceError";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { ChatSummary } from "../chatRecords";
import { useChat } from "../registry/ChatProvider";
import { chatMessagesPath } from "../useChatActions";
import type { Message } from "./messageRecords";
import { messageService } from "./messageService";

const MAX_FILE_BYTES = 52_428_800;
const GROUPS: Array<[string, (chat: ChatSummary) => boolean]> = [
  ["Diretos", (chat) => chat.kind === "direct"],
  ["Canais", (chat) => chat.kind === "channel"],
  ["Ambientes", (chat) => chat.kind === "environment"],
];

/** Forwards a message to one or more of the user's chats, with an optional comment and files. */
export function ForwardDialog({ message, onClose }: { message: Message; onClose: () => void }) {
  const { chats } = useChat();
  const { enterprise } = useEnterpriseContext();
  const navigate = useNavigate();
  const [search, setSearch] = useState("");
  const [chosen, setChosen] = useState<string[]>([]);
  const [comment, setComment] = useState("");
  const [files, setFiles] = useState<File[]>([]);
  const [sending, setSending] = useState(false);

  const groups = useMemo(() => {
    const needle = search.trim().toLowerCase();
    const all = Object.values(chats).filter((chat) => (chat.name ?? "").toLowerCase().includes(needle));
    return GROUPS.map(([label, test]) => [label, all.filter(test)] as const).filter(([, list]) => list.length > 0);
  }, [chats, search]);

  const addFiles = (incoming: File[]) => {
    for (const file of incoming) if (file.size > MAX_FILE_BYTES) toast.error(`${file.name} excede 50MB`);
    setFiles((current) => [...current, ...incoming.filter((file) => file.size <= MAX_FILE_BYTES)]);
  };

  const forward = async () => {
    if (chosen.length === 0 || sending) return;
    setSending(true);
    try {
      await messageService.forwardMessage(message.id, chosen, comment, files);
      toast.success(chosen.length === 1 ? "Mensagem encaminhada" : `Mensagem encaminhada para ${chosen.length} chats`);
      onClose();
      if (chosen.length === 1 && enterprise) navigate(chatMessagesPath(enterprise.uuid, chosen[0]!));
    } catch (failure) {
      toast.error(isServiceError(failure) && failure.message ? failure.message : "Erro ao encaminhar");
    } finally {
      setSending(false);
    }
  };

  return (
    <div className="fixed inset-0 z-40 flex items-center justify-center bg-black/40" onClick={onClose}>
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="forward-title"
        data-testid="forward-dialog"
        className="flex max-h-[80vh] w-full max-w-md flex-col gap-3 rounded-lg bg-white p-4 shadow-lg dark:bg-zinc-900"
        onClick={(event) => event.stopPropagation()}
        onKeyDown={(event) => event.key === "Escape" && onClose()}
        onDragOver={(event) => event.preventDefault()}
        onDrop={(event) => {
          event.preventDefault();
          addFiles([...event.dataTransfer.files]);
        }}
      >
        <div>
          <h2 id="forward-title" className="text-base font-semibold">Encaminhar mensagem</h2>
          <p className="text-sm text-zinc-500">Selecione um ou mais chats para encaminhar.</p>
        </div>
        <input
          type="search"
          autoFocus
          placeholder="Buscar chat"
          aria-label="Buscar chat"
          value={search}
          onChange={(event) => setSearch(event.currentTarget.value)}
          className="rounded-md border border-zinc-300 px-3 py-1.5 text-sm dark:border-zinc-700 dark:bg-zinc-950"
        />
        <div className="min-h-0 flex-1 overflow-y-auto">
          {groups.length === 0 && <p className="py-4 text-center text-sm text-zinc-500">Nenhum chat encontrado</p>}
          {groups.map(([label, list]) => (
            <fieldset key={label} className="mb-2">
              <legend className="text-xs font-semibold text-zinc-500 uppercase">{label}</legend>
              {list.map((chat) => {
                const id = String(chat.id);
                return (
                  <label key={id} className="flex items-center gap-2 rounded px-1 py-1 text-sm hover:bg-zinc-100 dark:hover:bg-zinc-800">
                    <input
                      type="checkbox"
                      checked={chosen.includes(id)}
                      onChange={(event) => {
                        const checked = event.currentTarget.checked;
                        setChosen((current) => (checked ? [...current, id] : current.filter((c) => c !== id)));
                      }}
                    />
                    {chat.kind === "channel" ? `# ${chat.name ?? ""}` : chat.name}
                  </label>
                );
              })}
            </fieldset>
          ))}
        </div>
        <textarea
          rows={1}
          placeholder="Adicionar comentário (opcional)"
          aria-label="Adicionar comentário (opcional)"
          value={comment}
          onChange={(event) => setComment(event.currentTarget.value)}
          className="max-h-24 resize-none rounded-md border border-zinc-300 px-3 py-1.5 text-sm dark:border-zinc-700 dark:bg-zinc-950"
        />
        <div className="flex flex-wrap items-center gap-2 text-xs">
          <label className="cursor-pointer rounded border border-zinc-300 px-2 py-1 dark:border-zinc-700">
            Anexar
            <input type="file" multiple hidden onChange={(event) => { addFiles([...(event.currentTarget.files ?? [])]); event.currentTarget.value = ""; }} />
          </label>
          {files.map((file, index) => (
            <span key={index} className="rounded bg-zinc-100 px-2 py-0.5 dark:bg-zinc-800">{file.name}</span>
          ))}
        </div>
        <div className="flex justify-end gap-2">
          <button type="button" onClick={onClose} className="rounded px-3 py-1.5 text-sm hover:bg-zinc-100 dark:hover:bg-zinc-800">Cancelar</button>
          <button type="button" disabled={chosen.length === 0 || sending} onClick={() => void forward()} className="rounded-md bg-violet-600 px-3 py-1.5 text-sm text-white disabled:opacity-50">
            {sending ? "Encaminhando..." : `Encaminhar (${chosen.length})`}
          </button>
        </div>
      </div>
    </div>
  );
}
