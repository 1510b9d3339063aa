import { useQueryClient } from "@tanstack/react-query";
import { Dialog, Tabs } from "radix-ui";
import { X } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import type { ChatDetail } from "../chatRecords";
import { chatKeys } from "../chatKeys";
import { useChatDetailQuery } from "../chatQueries";
import { useChat } from "../registry/ChatProvider";
import { describedAs, renamedTo } from "./channelName";
import type { ChannelSettings } from "./channelRecords";
import { channelService } from "./channelService";
import { MembersTab } from "./MembersTab";
import { useCanAddPeople, useCanManageChannel } from "./channelAccess";
import { failureText } from "./useWebhooks";
import { WebhookPanel } from "./WebhookPanel";

const tabClass =
  "border-b-2 border-transparent px-3 py-1.5 text-sm text-zinc-600 data-[state=active]:border-brand data-[state=active]:font-medium data-[state=active]:text-brand dark:text-zinc-400";

/** Keeps the cached detail and the registry entry in step after a change. */
function useDetailWriter(chatId: number | string) {
  const client = useQueryClient();
  const { updateChat } = useChat();
  return (change: (detail: ChatDetail) => ChatDetail, summary?: { name?: string; description?: string | null }) => {
    client.setQueryData<ChatDetail | null>(chatKeys.detail(String(chatId)), (detail) => (detail ? change(detail) : detail));
    if (summary) updateChat({ id: chatId, ...summary });
  };
}

function ChannelName({ chat, canManage }: { chat: ChatDetail; canManage: boolean }) {
  const { t } = useTranslation();
  const write = useDetailWriter(chat.id);
  const [draft, setDraft] = useState(chat.name ?? "");
  useEffect(() => setDraft(chat.name ?? ""), [chat.name]);

  const save = async () => {
    const name = renamedTo(draft, chat.name);
    if (name === null) return setDraft(chat.name ?? "");
    const previous = chat.name ?? "";
    write((detail) => ({ ...detail, name }), { name });
    try {
      await channelService.updateChat(chat.id, { name });
      toast.success("Nome atualizado");
    } catch {
      write((detail) => ({ ...detail, name: previous }), { name: previous });
      setDraft(previous);
      toast.error("Erro ao salvar nome");
    }
  };

  if (!canManage) return <Dialog.Title className="truncate text-base font-semibold"># {chat.name}</Dialog.Title>;
  return (
    <>
      <Dialog.Title className="sr-only">{chat.name}</Dialog.Title>
      <input
        aria-label={t("chat_page.channels.name_label", "Nome do canal")}
        data-testid="channel-name-input"
        value={draft}
        maxLength={30}
        onChange={(event) => setDraft(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") void save();
          if (event.key === "Escape") {
            // The first Escape undoes the edit; the dialog closes only when there is nothing to undo.
            if (draft !== (chat.name ?? "")) event.preventDefault();
            setDraft(chat.name ?? "");
          }
        }}
        className="min-w-0 flex-1 rounded-md border border-transparent px-2 py-1 text-base font-semibold hover:border-zinc-300 focus:border-zinc-400 dark:bg-zinc-900"
      />
    </>
  );
}

function GeneralTab({ chat, canManage }: { chat: ChatDetail; canManage: boolean }) {
  const write = useDetailWriter(chat.id);
  const [description, setDescription] = useState(chat.description ?? "");
  useEffect(() => setDescription(chat.description ?? ""), [chat.description]);
  const settings: ChannelSettings = {
    only_admins_can_post: chat.settings?.only_admins_can_post === true,
    visibility: chat.settings?.visibility === "private" ? "private" : "public",
  };

  const saveDescription = async () => {
    const next = describedAs(description, chat.description);
    if (next === undefined) return;
    const previous = chat.description ?? null;
    write((detail) => ({ ...detail, description: next }), { description: next });
    try {
      await channelService.updateChat(chat.id, { description: next });
      toast.success("Descrição atualizada");
    } catch {
      write((detail) => ({ ...detail, description: previous }), { description: previous });
      setDescription(previous ?? "");
      toast.error("Erro ao salvar descrição");
    }
  };

  // Applied at once; only the changed field is sent, and a refusal puts the old value back.
  const change = async <K extends keyof ChannelSettings>(field: K, value: ChannelSettings[K], failure: string) => {
    const previous = settings[field];
    const withValue = (v: ChannelSettings[K]) => (detail: ChatDetail) => ({ ...detail, settings: { ...detail.settings, [field]: v } });
    write(withValue(value));
    try {
      const answer = await channelService.updateChatSettings(chat.id, { [field]: value });
      if (answer) write((detail) => ({ ...detail, settings: { ...detail.settings, ...answer } }));
    } catch {
      write(withValue(previous));
      toast.error(failure);
    }
  };

  return (
    <div className="flex flex-col gap-5">
      <div className="flex flex-col gap-1">
        <label htmlFor="channel-description" className="text-xs font-medium text-zinc-500">
          Descrição
        </label>
        <textarea
          id="channel-description"
          value={description}
          disabled={!canManage}
          rows={3}
          maxLength={1000}
          onChange={(event) => setDescription(event.target.value)}
          onBlur={() => void saveDescription()}
          className="rounded-md border border-zinc-300 px-2 py-1.5 text-sm dark:border-zinc-700 dark:bg-zinc-800"
        />
      </div>
      <fieldset className="flex flex-col gap-2" disabled={!canManage}>
        <legend className="mb-1 text-xs font-medium text-zinc-500">Visibilidade</legend>
        {(
          [
            ["public", "Público", "Qualquer pessoa pode entrar."],
            ["private", "Privado", "Só membros convidados."],
          ] as const
        ).map(([value, label, hint]) => (
          <label key={value} className="flex items-start gap-2 text-sm">
            <input
              type="radio"
              name="channel-visibility"
              value={value}
              checked={settings.visibility === value}
              onChange={() => void change("visibility", value, "Erro ao alterar visibilidade")}
            />
            <span>
              {label}
              <span className="block text-xs text-zinc-500">{hint}</span>
            </span>
          </label>
        ))}
      </fieldset>
      <label className="flex items-center justify-between gap-3 text-sm">
        <span>Apenas admins podem enviar mensagens</span>
        <input
          type="checkbox"
          role="switch"
          disabled={!canManage}
          checked={settings.only_admins_can_post}
          onChange={(event) => void change("only_admins_can_post", event.target.checked, "Erro ao salvar configuração")}
        />
      </label>
    </div>
  );
}

/** The settings of a channel: its name inline, and the General, Members and Webhook tabs. */
export default function ChannelSettingsDialog({ chatId, onClose }: { chatId: number | string; onClose: () => void }) {
  const { t } = useTranslation();
  const { data: chat, isPending, isError } = useChatDetailQuery(String(chatId));
  const canManage = useCanManageChannel(chat);
  const isChannel = chat?.kind === "channel";
  const canAdd = useCanAddPeople(chat);
  // Channels show their members whatever their visibility: a public channel's people are
  // brought in from here too.
  const showsMembers = chat?.settings?.visibility === "private" || isChannel;
  const [tab, setTab] = useState("general");
  useEffect(() => {
    if (tab === "members" && !showsMembers) setTab("general");
  }, [tab, showsMembers]);

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/40" />
        <Dialog.Content
          data-testid="channel-settings"
          aria-describedby={undefined}
          className="fixed top-1/2 left-1/2 z-50 flex max-h-[85vh] w-[min(36rem,92vw)] -translate-x-1/2 -translate-y-1/2 flex-col gap-3 rounded-lg bg-white p-4 shadow-xl dark:bg-zinc-900"
        >
          <div className="flex items-center gap-2">
            {chat ? <ChannelName chat={chat} canManage={canManage} /> : <Dialog.Title className="flex-1 text-base font-semibold">Canal</Dialog.Title>}
            <Dialog.Close aria-label={t("close", "Fechar")} className="ml-auto rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
              <X className="size-4" aria-hidden />
            </Dialog.Close>
          </div>
          {isPending && <p className="text-sm text-zinc-500">Carregando...</p>}
          {(isError || (!isPending && !chat)) && <p className="text-sm text-red-600">{failureText(null, t("chat_page.channels.load_failed", "Não foi possível carregar o canal."))}</p>}
          {chat && (
            <Tabs.Root value={tab} onValueChange={setTab} className="flex min-h-0 flex-col gap-3">
              <Tabs.List className="flex gap-1 border-b border-zinc-200 dark:border-zinc-800">
                <Tabs.Trigger value="general" className={tabClass}>
                  Geral
                </Tabs.Trigger>
                {showsMembers && (
                  <Tabs.Trigger value="members" className={tabClass}>
                    Membros
                  </Tabs.Trigger>
                )}
                {isChannel && canManage && (
                  <Tabs.Trigger value="webhook" className={tabClass}>
                    Webhook
                  </Tabs.Trigger>
                )}
              </Tabs.List>
              <div className="min-h-0 overflow-y-auto">
                <Tabs.Content value="general">
                  <GeneralTab chat={chat} canManage={canManage} />
                </Tabs.Content>
                {showsMembers && (
                  <Tabs.Content value="members">
                    <MembersTab chat={chat} canManage={canManage} canAdd={canAdd} />
                  </Tabs.Content>
                )}
                {isChannel && canManage && (
                  <Tabs.Content value="webhook">
                    <WebhookPanel chatId={chat.id} chatName={chat.name} />
                  </Tabs.Content>
                )}
              </div>
            </Tabs.Root>
          )}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
