/** Query keys of channel management. */
type Id = number | string | null | undefined;

export const channelKeys = {
  webhook: (chatId: Id) => ["chat-webhook", String(chatId)] as const,
  enterpriseWebhooks: (enterpriseId: Id) => ["enterprise-webhooks", enterpriseId] as const,
};
