import { useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { toast } from "sonner";
import { isServiceError } from "../../core/api/serviceError";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { channelKeys } from "./channelKeys";
import type { ChatWebhook } from "./channelRecords";
import { channelService } from "./channelService";

/** The webhook of a channel: cached for a minute and not refetched when the window regains focus. */
export function useChatWebhookQuery(chatId: number | string | null) {
  return useQuery({
    queryKey: channelKeys.webhook(chatId),
    queryFn: () => channelService.getChatWebhook(chatId as number | string),
    enabled: chatId !== null,
    staleTime: 60_000,
    refetchOnWindowFocus: false,
  });
}

export function useEnterpriseWebhooksQuery(enterpriseId: number | null) {
  return useQuery({
    queryKey: channelKeys.enterpriseWebhooks(enterpriseId),
    queryFn: () => channelService.listEnterpriseWebhooks(enterpriseId as number),
    enabled: enterpriseId !== null,
  });
}

/** Writes one channel's webhook (or its removal, null) into its cache and the enterprise list. */
export function storeWebhook(client: QueryClient, enterpriseId: number | null, chatId: number | string, webhook: ChatWebhook | null, chatName?: string) {
  client.setQueryData(channelKeys.webhook(chatId), webhook);
  client.setQueryData<ChatWebhook[]>(channelKeys.enterpriseWebhooks(enterpriseId), (list) => {
    if (!list) return list;
    const others = list.filter((entry) => String(entry.chat?.id ?? entry.chat_id) !== String(chatId));
    if (!webhook) return others;
    const previous = list.find((entry) => String(entry.chat?.id ?? entry.chat_id) === String(chatId));
    const chat = webhook.chat ?? previous?.chat ?? { id: chatId, name: chatName };
    return [...others, { ...webhook, chat }];
  });
}

export function failureText(failure: unknown, fallback: string): string {
  return isServiceError(failure) && failure.message && failure.message !== "Erro desconhecido" ? failure.message : fallback;
}

/** Every change of a channel's webhook, with its toast; each answer lands in both caches. */
export function useWebhookActions() {
  const client = useQueryClient();
  const { enterprise } = useEnterpriseContext();
  const enterpriseId = enterprise?.id ?? null;

  const run = useCallback(
    async (chatId: number | string, work: () => Promise<ChatWebhook | null>, done: string, fallback: string, chatName?: string) => {
      try {
        const webhook = await work();
        storeWebhook(client, enterpriseId, chatId, webhook, chatName);
        toast.success(done);
        return true;
      } catch (failure) {
        toast.error(failureText(failure, fallback));
        return false;
      }
    },
    [client, enterpriseId],
  );

  return {
    create: (chatId: number | string, name?: string, chatName?: string) =>
      run(chatId, () => channelService.createChatWebhook(chatId, name), "Webhook criado", "Erro ao criar webhook", chatName),
    setActive: (chatId: number | string, active: boolean, fallback = "Erro ao atualizar webhook") =>
      run(chatId, () => channelService.updateChatWebhook(chatId, { active }), active ? "Webhook ativado" : "Webhook desativado", fallback),
    rename: (chatId: number | string, name: string | null) =>
      run(chatId, () => channelService.updateChatWebhook(chatId, { name }), "Nome do webhook atualizado", "Erro ao salvar nome"),
    regenerate: (chatId: number | string, fallback = "Erro ao regenerar webhook") =>
      run(chatId, () => channelService.regenerateChatWebhook(chatId), "Webhook regenerado", fallback),
    remove: (chatId: number | string, fallback = "Erro ao remover webhook") =>
      run(chatId, () => channelService.deleteChatWebhook(chatId).then(() => null), "Webhook removido", fallback),
  };
}

/** Copies a webhook's address; a masked address cannot be copied (regenerating shows a new one). */
export async function copyWebhookUrl(webhook: ChatWebhook): Promise<void> {
  if (webhook.url_masked) return;
  try {
    await navigator.clipboard.writeText(webhook.url);
    toast.success("URL copiada");
  } catch {
    toast.error("Não foi possível copiar a URL");
  }
}
