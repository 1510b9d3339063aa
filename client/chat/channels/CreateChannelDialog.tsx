import { Dialog } from "radix-ui";
import { X } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { NAMED_PALETTE } from "../../shared/palette";
import { useEnterprisePeopleQuery } from "../chatQueries";
import { useChat } from "../registry/ChatProvider";
import { chatMessagesPath } from "../useChatActions";
import { channelNameLength, cutChannelName, isCreatableName, MAX_CHANNEL_NAME } from "./channelName";
import { channelService } from "./channelService";
import { addableMembers } from "./members";
import { PartnerPickList, usePartnerInvitees } from "./PartnerInvitees";
import { failureText } from "./useWebhooks";

function randomAccent(): string {
  return NAMED_PALETTE[Math.floor(Math.random() * NAMED_PALETTE.length)]?.light.accent ?? "#7c3aed";
}

/** "Criar canal": name, visibility, colour, optional image and, for private channels, members. */
export default function CreateChannelDialog({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const { updateChat } = useChat();
  const people = useEnterprisePeopleQuery(enterprise?.id ?? null).data ?? [];
  const [name, setName] = useState("");
  const [visibility, setVisibility] = useState<"public" | "private">("public");
  const color = useMemo(randomAccent, []);
  const [image, setImage] = useState<File | null>(null);
  const preview = useMemo(() => (image ? URL.createObjectURL(image) : null), [image]);
  useEffect(() => () => void (preview && URL.revokeObjectURL(preview)), [preview]);
  const [search, setSearch] = useState("");
  const [members, setMembers] = useState<string[]>([]);
  const [busy, setBusy] = useState(false);
  const candidates = addableMembers(people, [], user?.id, search);
  const invitees = addableMembers(usePartnerInvitees(enterprise?.id ?? null), [], user?.id, search);

  const create = async () => {
    if (!isCreatableName(name) || busy) return;
    setBusy(true);
    try {
      const id = await channelService.createChannel({ name: name.trim(), visibility, color, image, members });
      toast.success("Canal criado");
      onClose();
      if (id !== undefined && enterprise) {
        updateChat({ id });
        navigate(chatMessagesPath(enterprise.uuid, id));
      }
    } catch (failure) {
      toast.error(failureText(failure, "Erro ao criar canal"));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/40" />
        <Dialog.Content
          data-testid="create-channel-dialog"
          aria-describedby={undefined}
          className="fixed top-1/2 left-1/2 z-50 flex max-h-[85vh] w-[min(30rem,92vw)] -translate-x-1/2 -translate-y-1/2 flex-col gap-4 overflow-y-auto rounded-lg bg-white p-4 shadow-xl dark:bg-zinc-900"
        >
          <div className="flex items-center justify-between">
            <Dialog.Title className="text-base font-semibold">Criar canal</Dialog.Title>
            <Dialog.Close aria-label={t("close", "Fechar")} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
              <X className="size-4" aria-hidden />
            </Dialog.Close>
          </div>
          <form
            className="flex flex-col gap-4"
            onSubmit={(event) => {
              event.preventDefault();
              void create();
            }}
          >
            <div className="flex items-center gap-3">
              <label className="relative flex size-14 shrink-0 cursor-pointer items-center justify-center overflow-hidden rounded-lg text-xl font-semibold text-white" style={{ background: color }}>
                {preview ? <img src={preview} alt="" className="size-full object-cover" /> : (name.trim().charAt(0) || "#").toUpperCase()}
                <input type="file" accept="image/*" aria-label={t("chat_page.channels.image", "Imagem do canal")} className="sr-only" onChange={(event) => setImage(event.target.files?.[0] ?? null)} />
              </label>
              <div className="flex min-w-0 flex-1 flex-col gap-1">
                <label htmlFor="new-channel-name" className="text-xs font-medium text-zinc-500">
                  Nome
                </label>
                <input
                  id="new-channel-name"
                  autoFocus
                  value={name}
                  onChange={(event) => setName(cutChannelName(event.target.value))}
                  className="rounded-md border border-zinc-300 px-2 py-1.5 text-sm dark:border-zinc-700 dark:bg-zinc-800"
                />
                <span data-testid="channel-name-counter" className="self-end text-xs text-zinc-500">
                  {channelNameLength(name)}/{MAX_CHANNEL_NAME}
                </span>
              </div>
            </div>
            <fieldset className="flex flex-col gap-2">
              <legend className="mb-1 text-xs font-medium text-zinc-500">Visibilidade</legend>
              {(
                [
                  ["public", "Público", "Qualquer pessoa pode entrar."],
                  ["private", "Privado", "Só membros convidados."],
                ] as const
              ).map(([value, label, hint]) => (
                <label key={value} className="flex items-start gap-2 text-sm">
                  <input type="radio" name="new-channel-visibility" value={value} checked={visibility === value} onChange={() => setVisibility(value)} />
                  <span>
                    {label}
                    <span className="block text-xs text-zinc-500">{hint}</span>
                  </span>
                </label>
              ))}
            </fieldset>
            {visibility === "private" && (
              <div className="flex flex-col gap-2">
                <span className="text-xs font-medium text-zinc-500">Membros</span>
                <input
                  value={search}
                  onChange={(event) => setSearch(event.target.value)}
                  placeholder={t("chat_page.channels.people_placeholder", "Buscar por nome ou e-mail")}
                  aria-label={t("chat_page.channels.search_people", "Buscar pessoas")}
                  className="rounded-md border border-zinc-300 px-2 py-1 text-sm dark:border-zinc-700 dark:bg-zinc-800"
                />
                <ul className="flex max-h-40 flex-col overflow-y-auto">
                  {candidates.map((person) => {
                    const id = String(person.id);
                    return (
                      <li key={id}>
                        <label className="flex items-center gap-2 px-1 py-1 text-sm">
                          <input
                            type="checkbox"
                            checked={members.includes(id)}
                            onChange={(event) => setMembers((list) => (event.target.checked ? [...list, id] : list.filter((x) => x !== id)))}
                          />
                          {person.name}
                          {person.email && <span className="text-xs text-zinc-500">{person.email}</span>}
                        </label>
                      </li>
                    );
                  })}
                </ul>
                <PartnerPickList people={invitees} picked={members} onToggle={(id, on) => setMembers((list) => (on ? [...list, id] : list.filter((x) => x !== id)))} />
              </div>
            )}
            <div className="flex justify-end gap-2">
              <button type="button" onClick={onClose} className="rounded-md border border-zinc-300 px-4 py-2 text-sm dark:border-zinc-700">
                Cancelar
              </button>
              <button type="submit" disabled={!isCreatableName(name) || busy} className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:opacity-50">
                Criar canal
              </button>
            </div>
          </form>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
