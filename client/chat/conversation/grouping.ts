import type { TFunction } from "i18next";
import { dayHeading, type DateWords } from "../../shared/dateLabels";
import { isSystemMessage, isWebhookMessage, type Message } from "./messageRecords";
import { parseMessageTime, timeOf } from "./messageTime";

/** Rows of the message list: day separators, the unread divider and groups of messages. */
export type MessageRow =
  | { kind: "day"; key: string; label: string }
  | { kind: "unread"; key: string }
  | { kind: "group"; key: string; messages: Message[] };

const GROUP_WINDOW_MS = 5 * 60_000;

const isCard = (message: Message) => isSystemMessage(message) || isWebhookMessage(message);

function joinsGroup(first: Message, next: Message): boolean {
  const author = first.author?.id;
  const nextAuthor = next.author?.id;
  if (author === undefined || author === null || nextAuthor === undefined || nextAuthor === null) return false;
  if (String(author) !== String(nextAuthor) || isCard(first) || isCard(next)) return false;
  return timeOf(next.sent_at) - timeOf(first.sent_at) <= GROUP_WINDOW_MS;
}

const dayKey = (date: Date | null) => (date ? `${date.getFullYear()}-${date.getMonth()}-${date.getDate()}` : "unknown");

/**
 * Consecutive messages by one author within five minutes of the group's first one form a
 * group; system and webhook messages stand alone; a new day and the first unread message
 * always start a new group.
 */
export function messageRows(messages: readonly Message[], firstUnreadId: Message["id"] | null, now: Date, words: DateWords): MessageRow[] {
  const rows: MessageRow[] = [];
  let day: string | null = null;
  let group: Extract<MessageRow, { kind: "group" }> | null = null;
  for (const message of messages) {
    const sent = parseMessageTime(message.sent_at);
    const thisDay = dayKey(sent);
    if (thisDay !== day) {
      day = thisDay;
      group = null;
      rows.push({ kind: "day", key: `day:${thisDay}`, label: sent ? dayHeading(sent, now, words) : "" });
    }
    if (firstUnreadId !== null && String(message.id) === String(firstUnreadId)) {
      group = null;
      rows.push({ kind: "unread", key: "unread" });
    }
    if (group && joinsGroup(group.messages[0]!, message)) {
      group.messages.push(message);
      continue;
    }
    group = { kind: "group", key: `group:${String(message.id)}`, messages: [message] };
    rows.push(group);
  }
  return rows;
}

/**
 * Where the unread divider goes when a chat opens with `unread` messages not yet read: before
 * the message at (loaded − unread), if that many are loaded; else nowhere.
 */
export function firstUnreadOf(messages: readonly Message[], unread: number): Message["id"] | null {
  if (unread <= 0 || unread > messages.length) return null;
  return messages[messages.length - unread]!.id;
}

/** The divider's text: "1 mensagem não lida", "3 mensagens não lidas". */
export function unreadLabel(count: number, t: TFunction): string {
  return t("unread_messages_count", { count });
}
