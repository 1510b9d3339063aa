import { Trash2, X } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { toast } from "sonner";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { ConfirmDialog } from "../../enterprise/components/Dialogs";
import type { ChatSummary } from "../chatRecords";
import { ChatAvatar } from "../components/ChatAvatar";
import { draftStore, type StoredDraft } from "../composer/draftStore";
import { useChat } from "../registry/ChatProvider";
import { chatMessagesPath } from "../useChatActions";
import { groupByDay, scheduledSummary, scheduledTime, scheduledTimeLabel, sentTimeLabel, type ScheduledMessage } from "./scheduledRecords";
import { scheduledService } from "./scheduledService";

const row = "flex items-center gap-3 rounded-md px-3 py-2 hover:bg-zinc-50 dark:hover:bg-zinc-900";

function Empty({ text }: { text: string }) {
  return <p className="p-6 text-center text-sm text-zinc-500">{text}</p>;
}

/** The chat an entry belongs to, as the registry knows it. */
function useChatOf(chatId: number | string | null | undefined): ChatSummary | null {
  const { chats } = useChat();
  return chatId === null || chatId === undefined ? null : (chats[String(chatId)] ?? null);
}

function DraftRow({ draft }: { draft: StoredDraft }) {
  const { t } = useTranslation();
  const { enterprise } = useEnterpriseContext();
  const chat = useChatOf(draft.chatId);
  const remove = () => {
    if (!enterprise) return;
    draftStore.remove(enterprise.id, draft.chatId);
    toast.success("Rascunho excluído");
  };
  return (
    <li className={row} data-testid="draft-row">
      <Link to={enterprise ? chatMessagesPath(enterprise.uuid, draft.chatId) : "#"} className="flex min-w-0 flex-1 items-center gap-3">
        {chat && <ChatAvatar chat={chat} size={32} />}
        <span className="flex min-w-0 flex-col">
          <span className="truncate text-sm font-medium">{chat?.name ?? t("chat_page.scheduled.chat", "Conversa")}</span>
          <span className="truncate text-xs text-zinc-600 dark:text-zinc-400">{draft.text}</span>
        </span>
      </Link>
      <button type="button" onClick={remove} aria-label={t("chat_page.scheduled.delete_draft", "Excluir rascunho")} title={t("chat_page.scheduled.delete_draft", "Excluir rascunho")} className="rounded p-1.5 text-zinc-500 hover:bg-zinc-100 hover:text-red-600 dark:hover:bg-zinc-800">
        <Trash2 className="size-4" aria-hidden />
      </button>
    </li>
  );
}

export function DraftsList({ drafts }: { drafts: readonly StoredDraft[] }) {
  const { t } = useTranslation();
  if (drafts.length === 0) return <Empty text={t("chat_page.scheduled.empty.drafts", "Nenhum rascunho salvo.")} />;
  return (
    <ul className="flex flex-col" data-testid="drafts-list">
      {drafts.map((draft) => (
        <DraftRow key={draft.chatId} draft={draft} />
      ))}
    </ul>
  );
}

function EntryHeading({ entry }: { entry: ScheduledMessage }) {
  const { t } = useTranslation();
  const chat = useChatOf(entry.chat_id);
  return (
    <>
      {chat && <ChatAvatar chat={chat} size={32} />}
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="truncate text-sm font-medium">{chat?.name || entry.author?.name || t("chat_page.scheduled.you", "Você")}</span>
        <span className="truncate text-xs text-zinc-600 dark:text-zinc-400">{scheduledSummary(entry, t)}</span>
      </span>
    </>
  );
}

export function ScheduledList({ entries, onChanged }: { entries: readonly ScheduledMessage[]; onChanged: () => void }) {
  const { t, i18n } = useTranslation();
  const [cancelling, setCancelling] = useState<ScheduledMessage | null>(null);
  const [busy, setBusy] = useState(false);
  if (entries.length === 0) return <Empty text={t("chat_page.scheduled.empty.scheduled", "Nenhuma mensagem agendada.")} />;
  const now = new Date();
  const cancel = async () => {
    if (!cancelling) return;
    setBusy(true);
    try {
      await scheduledService.deleteScheduledMessage(cancelling.id);
      toast.success("Mensagem agendada cancelada");
    } catch {
      toast.error("Erro ao cancelar mensagem agendada");
    } finally {
      setBusy(false);
      setCancelling(null);
      onChanged();
    }
  };
  return (
    <>
      <ul className="flex flex-col" data-testid="scheduled-list">
        {entries.map((entry) => {
          const at = scheduledTime(entry.scheduled_at);
          return (
            <li key={entry.id} className={row} data-testid="scheduled-row">
              <EntryHeading entry={entry} />
              {at && <span className="shrink-0 text-xs text-zinc-500">{scheduledTimeLabel(at, now, { t, language: i18n.language })}</span>}
              <button
                type="button"
                onClick={() => setCancelling(entry)}
                aria-label={t("chat_page.scheduled.cancel", "Cancelar agendamento")}
                title={t("chat_page.scheduled.cancel", "Cancelar agendamento")}
                className="rounded p-1.5 text-zinc-500 hover:bg-zinc-100 hover:text-red-600 dark:hover:bg-zinc-800"
              >
                <X className="size-4" aria-hidden />
              </button>
            </li>
          );
        })}
      </ul>
      <ConfirmDialog
        open={cancelling !== null}
        title={t("chat_page.scheduled.cancel_title", "Cancelar mensagem agendada")}
        description={t("chat_page.scheduled.cancel_description", "Tem certeza que deseja cancelar esta mensagem agendada? Esta ação não pode ser desfeita.")}
        confirmLabel={t("chat_page.scheduled.cancel_confirm", "Sim, cancelar")}
        cancelLabel={t("back", "Voltar")}
        busy={busy}
        danger
        onConfirm={() => void cancel()}
        onOpenChange={(open) => !open && setCancelling(null)}
      />
    </>
  );
}

export function SentList({ entries }: { entries: readonly ScheduledMessage[] }) {
  const { t, i18n } = useTranslation();
  if (entries.length === 0) return <Empty text={t("chat_page.scheduled.empty.sent", "Nenhuma mensagem enviada.")} />;
  return (
    <div className="flex flex-col gap-3" data-testid="sent-list">
      {groupByDay(entries, new Date(), { t, language: i18n.language }).map((group, index) => (
        <section key={index}>
          <h3 className="px-3 py-1 text-xs font-semibold text-zinc-500">{group.label}</h3>
          <ul className="flex flex-col">
            {group.entries.map((entry) => {
              const at = scheduledTime(entry.scheduled_at);
              return (
                <li key={entry.id} className={row} data-testid="sent-row">
                  <EntryHeading entry={entry} />
                  {at && <span className="shrink-0 text-xs text-zinc-500">{sentTimeLabel(at)}</span>}
                </li>
              );
            })}
          </ul>
        </section>
      ))}
    </div>
  );
}
