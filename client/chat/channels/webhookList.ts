import type { ChatSummary } from "../chatRecords";
import type { ChatWebhook } from "./channelRecords";

/** The enterprise webhook list's filter: by channel name or webhook name, any case. */
export function webhooksMatching(webhooks: ChatWebhook[], filter: string): ChatWebhook[] {
  const needle = filter.trim().toLowerCase();
  const sorted = [...webhooks].sort((a, b) => (a.chat?.name ?? "").localeCompare(b.chat?.name ?? ""));
  if (needle === "") return sorted;
  return sorted.filter((webhook) => (webhook.chat?.name ?? "").toLowerCase().includes(needle) || (webhook.name ?? "").toLowerCase().includes(needle));
}

/** Channels of the chat list that have no webhook yet, to create one for. */
export function channelsWithoutWebhook(chats: ChatSummary[], webhooks: ChatWebhook[]): ChatSummary[] {
  const wired = new Set(webhooks.map((webhook) => String(webhook.chat?.id ?? webhook.chat_id)));
  return chats
    .filter((chat) => chat.kind === "channel" && !wired.has(String(chat.id)))
    .sort((a, b) => (a.name ?? "").localeCompare(b.name ?? ""));
}
