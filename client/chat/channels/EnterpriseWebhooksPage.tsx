import { Copy, ExternalLink, RefreshCw, Trash2 } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { ConfirmDialog, FormDialog } from "../../enterprise/components/Dialogs";
import { useChat } from "../registry/ChatProvider";
import { chatMessagesPath } from "../useChatActions";
import type { ChatWebhook } from "./channelRecords";
import { copyWebhookUrl, useEnterpriseWebhooksQuery, useWebhookActions } from "./useWebhooks";
import { channelsWithoutWebhook, webhooksMatching } from "./webhookList";

const icon = "rounded p-1.5 text-zinc-600 hover:bg-zinc-100 disabled:opacity-40 dark:text-zinc-300 dark:hover:bg-zinc-800";

function CreateWebhookDialog({ webhooks, onClose }: { webhooks: ChatWebhook[]; onClose: () => void }) {
  const { chats } = useChat();
  const actions = useWebhookActions();
  const channels = channelsWithoutWebhook(Object.values(chats), webhooks);
  const [chatId, setChatId] = useState(channels[0] ? String(channels[0].id) : "");
  const [name, setName] = useState("");
  const [busy, setBusy] = useState(false);
  const create = async () => {
    const chat = channels.find((c) => String(c.id) === chatId);
    if (!chat) return;
    setBusy(true);
    const done = await actions.create(chat.id, name.trim() || undefined, chat.name);
    setBusy(false);
    if (done) onClose();
  };
  return (
    <FormDialog open title="Criar webhook" onOpenChange={(open) => !open && onClose()}>
      {channels.length === 0 ? (
        <p className="text-sm text-zinc-600 dark:text-zinc-400">Todos os seus canais já têm webhook configurado.</p>
      ) : (
        <form
          className="flex flex-col gap-3"
          onSubmit={(event) => {
            event.preventDefault();
            void create();
          }}
        >
          <label className="flex flex-col gap-1 text-sm">
            Canal
            <select value={chatId} onChange={(event) => setChatId(event.target.value)} className="rounded-md border border-zinc-300 px-2 py-1.5 dark:border-zinc-700 dark:bg-zinc-800">
              {channels.map((chat) => (
                <option key={String(chat.id)} value={String(chat.id)}>
                  # {chat.name}
                </option>
              ))}
            </select>
          </label>
          <label className="flex flex-col gap-1 text-sm">
            Nome (opcional)
            <input value={name} maxLength={100} onChange={(event) => setName(event.target.value)} className="rounded-md border border-zinc-300 px-2 py-1.5 dark:border-zinc-700 dark:bg-zinc-800" />
          </label>
          <div className="flex justify-end gap-2">
            <button type="button" onClick={onClose} className="rounded-md border border-zinc-300 px-4 py-2 text-sm dark:border-zinc-700">
              Cancelar
            </button>
            <button type="submit" disabled={busy} className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:opacity-50">
              Criar webhook
            </button>
          </div>
        </form>
      )}
    </FormDialog>
  );
}

/** `profile/profile-enterprise/webhooks`: every channel webhook the user manages in this enterprise. */
export default function EnterpriseWebhooksPage() {
  const { t } = useTranslation();
  usePageTitle(t("settings_tab_webhooks", "Webhooks"));
  const navigate = useNavigate();
  const { enterprise } = useEnterpriseContext();
  const { data, isPending, isError } = useEnterpriseWebhooksQuery(enterprise?.id ?? null);
  const actions = useWebhookActions();
  const [filter, setFilter] = useState("");
  const [creating, setCreating] = useState(false);
  const [confirming, setConfirming] = useState<{ action: "regenerate" | "remove"; webhook: ChatWebhook } | null>(null);
  const webhooks = data ?? [];
  const shown = webhooksMatching(webhooks, filter);
  const chatIdOf = (webhook: ChatWebhook) => webhook.chat?.id ?? webhook.chat_id ?? "";

  return (
    <section data-testid="enterprise-webhooks" className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <h1 className="mr-auto text-lg font-semibold">{t("settings_tab_webhooks", "Webhooks")}</h1>
        <input
          value={filter}
          onChange={(event) => setFilter(event.target.value)}
          placeholder="Buscar por canal ou nome do webhook"
          aria-label="Buscar por canal ou nome do webhook"
          className="w-72 rounded-md border border-zinc-300 px-2 py-1.5 text-sm dark:border-zinc-700 dark:bg-zinc-800"
        />
        <button type="button" onClick={() => setCreating(true)} className="rounded-md bg-brand px-3 py-1.5 text-sm font-medium text-white">
          Criar webhook
        </button>
      </div>
      <p className="text-sm text-zinc-500">Gerencie os webhooks dos canais da empresa</p>
      {isPending && <p className="text-sm text-zinc-500">Carregando...</p>}
      {isError && <p className="text-sm text-red-600">{t("chat_page.webhooks.load_failed", "Não foi possível carregar os webhooks.")}</p>}
      {!isPending && !isError && shown.length === 0 && <p className="text-sm text-zinc-500">{t("chat_page.webhooks.none_found", "Nenhum webhook encontrado.")}</p>}
      <ul className="flex flex-col divide-y divide-zinc-200 rounded-md border border-zinc-200 dark:divide-zinc-800 dark:border-zinc-800">
        {shown.map((webhook) => {
          const chatId = chatIdOf(webhook);
          return (
            <li key={String(webhook.id)} data-testid="enterprise-webhook" className="flex items-center gap-3 px-3 py-2">
              <div className="min-w-0 flex-1">
                <p className="truncate text-sm font-medium">
                  # {webhook.chat?.name ?? ""}
                  {webhook.name && <span className="font-normal text-zinc-500"> · {webhook.name}</span>}
                </p>
                <p className="truncate font-mono text-xs text-zinc-500">{webhook.url}</p>
              </div>
              <input
                type="checkbox"
                role="switch"
                aria-label={t("chat_page.webhooks.active", "Webhook ativo")}
                checked={webhook.active}
                onChange={(event) => void actions.setActive(chatId, event.target.checked, "Erro ao atualizar")}
              />
              <button type="button" className={icon} aria-label={t("chat_page.webhooks.open_channel", "Abrir canal")} onClick={() => enterprise && navigate(chatMessagesPath(enterprise.uuid, chatId))}>
                <ExternalLink className="size-4" aria-hidden />
              </button>
              <button type="button" className={icon} aria-label={t("chat_page.webhooks.copy_url", "Copiar URL")} disabled={webhook.url_masked === true} onClick={() => void copyWebhookUrl(webhook)}>
                <Copy className="size-4" aria-hidden />
              </button>
              <button type="button" className={icon} aria-label="Regenerar" onClick={() => setConfirming({ action: "regenerate", webhook })}>
                <RefreshCw className="size-4" aria-hidden />
              </button>
              <button type="button" className={icon} aria-label="Remover webhook" onClick={() => setConfirming({ action: "remove", webhook })}>
                <Trash2 className="size-4 text-red-600" aria-hidden />
              </button>
            </li>
          );
        })}
      </ul>
      {creating && <CreateWebhookDialog webhooks={webhooks} onClose={() => setCreating(false)} />}
      <ConfirmDialog
        open={confirming !== null}
        title={confirming?.action === "remove" ? "Remover webhook?" : "Regenerar webhook?"}
        description={
          confirming?.action === "remove"
            ? t("chat_page.webhooks.remove_description", "Ferramentas que usam este endereço deixarão de publicar no canal.")
            : t("chat_page.webhooks.regenerate_description", "O endereço atual deixará de funcionar.")
        }
        confirmLabel={confirming?.action === "remove" ? t("remove", "Remover") : "Regenerar"}
        cancelLabel="Cancelar"
        danger={confirming?.action === "remove"}
        onOpenChange={(open) => !open && setConfirming(null)}
        onConfirm={() => {
          if (!confirming) return;
          const chatId = chatIdOf(confirming.webhook);
          setConfirming(null);
          void (confirming.action === "remove" ? actions.remove(chatId, "Erro ao remover") : actions.regenerate(chatId, "Erro ao regenerar"));
        }}
      />
    </section>
  );
}
