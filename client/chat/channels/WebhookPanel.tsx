import { Copy, RefreshCw, Trash2 } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { ConfirmDialog } from "../../enterprise/components/Dialogs";
import { copyWebhookUrl, useChatWebhookQuery, useWebhookActions } from "./useWebhooks";

const button = "inline-flex items-center gap-1.5 rounded-md border border-zinc-300 px-3 py-1.5 text-sm hover:bg-zinc-50 disabled:opacity-50 dark:border-zinc-700 dark:hover:bg-zinc-800";

/** The incoming webhook of a channel: create, switch, rename, copy, regenerate, remove. */
export function WebhookPanel({ chatId, chatName }: { chatId: number | string; chatName?: string }) {
  const { t } = useTranslation();
  const { data: webhook, isPending, isError } = useChatWebhookQuery(chatId);
  const actions = useWebhookActions();
  const [name, setName] = useState("");
  const [busy, setBusy] = useState(false);
  const [confirming, setConfirming] = useState<"regenerate" | "remove" | null>(null);
  useEffect(() => setName(webhook?.name ?? ""), [webhook?.name]);

  const act = async (work: () => Promise<boolean>) => {
    setBusy(true);
    try {
      return await work();
    } finally {
      setBusy(false);
    }
  };
  const saveName = () => {
    const next = name.trim() === "" ? null : name.trim();
    if (next !== (webhook?.name ?? null)) void act(() => actions.rename(chatId, next));
  };

  if (isPending) return <p className="text-sm text-zinc-500">Carregando...</p>;
  if (isError) return <p className="text-sm text-red-600">{t("chat_page.webhooks.panel_load_failed", "Não foi possível carregar o webhook.")}</p>;
  if (!webhook) {
    return (
      <div data-testid="webhook-empty" className="flex flex-col items-start gap-3">
        <p className="text-sm text-zinc-600 dark:text-zinc-400">Nenhum webhook configurado</p>
        <p className="text-xs text-zinc-500">{t("chat_page.webhooks.explanation", "Ferramentas externas publicam avisos neste canal enviando um POST com JSON para o endereço do webhook.")}</p>
        <button type="button" disabled={busy} className={button} onClick={() => void act(() => actions.create(chatId, undefined, chatName))}>
          Criar webhook
        </button>
      </div>
    );
  }

  return (
    <div data-testid="webhook-panel" className="flex flex-col gap-4">
      <label className="flex items-center justify-between gap-3 text-sm">
        <span>{t("chat_page.webhooks.active", "Webhook ativo")}</span>
        <input
          type="checkbox"
          role="switch"
          data-testid="webhook-active"
          checked={webhook.active}
          disabled={busy}
          onChange={(event) => void act(() => actions.setActive(chatId, event.target.checked))}
        />
      </label>
      <div className="flex flex-col gap-1">
        <label htmlFor="webhook-name" className="text-xs font-medium text-zinc-500">
          Nome
        </label>
        <div className="flex gap-2">
          <input
            id="webhook-name"
            value={name}
            maxLength={100}
            onChange={(event) => setName(event.target.value)}
            onKeyDown={(event) => event.key === "Enter" && saveName()}
            className="min-w-0 flex-1 rounded-md border border-zinc-300 px-2 py-1.5 text-sm dark:border-zinc-700 dark:bg-zinc-800"
          />
          <button type="button" className={button} disabled={busy || (name.trim() || null) === (webhook.name ?? null)} onClick={saveName}>
            Salvar
          </button>
        </div>
      </div>
      <div className="flex flex-col gap-1">
        <span className="text-xs font-medium text-zinc-500">{t("chat_page.webhooks.url", "URL")}</span>
        <div className="flex gap-2">
          <input
            readOnly
            data-testid="webhook-url"
            value={webhook.url}
            aria-label={t("chat_page.webhooks.url_label", "URL do webhook")}
            className="min-w-0 flex-1 rounded-md border border-zinc-300 bg-zinc-50 px-2 py-1.5 font-mono text-xs dark:border-zinc-700 dark:bg-zinc-800"
          />
          <button type="button" className={button} disabled={webhook.url_masked === true} onClick={() => void copyWebhookUrl(webhook)} aria-label={t("chat_page.webhooks.copy_url", "Copiar URL")}>
            <Copy className="size-4" aria-hidden />
          </button>
        </div>
        {webhook.url_masked ? (
          <p className="text-xs text-zinc-500">{t("chat_page.webhooks.url_hidden", "O endereço completo só é mostrado ao criar ou regenerar o webhook.")}</p>
        ) : (
          <p className="text-xs text-amber-700 dark:text-amber-400">{t("chat_page.webhooks.copy_now", "Copie o endereço agora: ele não será mostrado de novo.")}</p>
        )}
      </div>
      <div className="flex gap-2">
        <button type="button" className={button} disabled={busy} onClick={() => setConfirming("regenerate")}>
          <RefreshCw className="size-4" aria-hidden /> Regenerar
        </button>
        <button type="button" className={`${button} text-red-600`} disabled={busy} onClick={() => setConfirming("remove")}>
          <Trash2 className="size-4" aria-hidden /> Remover webhook
        </button>
      </div>
      <ConfirmDialog
        open={confirming !== null}
        title={confirming === "remove" ? "Remover webhook?" : "Regenerar webhook?"}
        description={
          confirming === "remove"
            ? t("chat_page.webhooks.remove_description", "Ferramentas que usam este endereço deixarão de publicar no canal.")
            : t("chat_page.webhooks.regenerate_description", "O endereço atual deixará de funcionar.")
        }
        confirmLabel={confirming === "remove" ? t("remove", "Remover") : "Regenerar"}
        cancelLabel="Cancelar"
        danger={confirming === "remove"}
        busy={busy}
        onOpenChange={(open) => !open && setConfirming(null)}
        onConfirm={() => {
          const action = confirming;
          setConfirming(null);
          void act(() => (action === "remove" ? actions.remove(chatId) : actions.regenerate(chatId)));
        }}
      />
    </div>
  );
}
