import type { ChatSummary } from "../chatRecords";
import { idOf, isRecord } from "../registry/chatEvents";

/**
 * What a `chat.message.received` event says, read defensively, and the texts of the alert it
 * raises. A payload without a chat id yields null and is ignored.
 */

export interface ReceivedMessage {
  chatId: string;
  /** The message's id, when given: one alert per message. */
  messageId: string | null;
  unreadMessages: number | undefined;
  lastMessage: Record<string, unknown> | null;
  enterpriseUuid: string | null;
  enterpriseId: number | null;
  channel: string | null;
  authorName: string;
  text: string;
}

export interface AlertTexts {
  title: string;
  body: string;
}

const PREVIEW_LENGTH = 100;
export const FILE_PREVIEW = "📎 Enviou um arquivo";
export const UNKNOWN_CHAT_TITLE = "Nova mensagem 🚀";

function textOf(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

function numberOf(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

/** The data of an event: `data` when it is an object, else the payload itself. */
export function dataOf(payload: unknown): Record<string, unknown> | null {
  if (!isRecord(payload)) return null;
  return isRecord(payload.data) ? payload.data : payload;
}

export function receivedMessageOf(payload: unknown): ReceivedMessage | null {
  const data = dataOf(payload);
  const chatId = data ? idOf(data.chat_id) : null;
  if (!data || chatId === null) return null;
  const lastMessage = isRecord(data.last_message) ? data.last_message : null;
  const chat = isRecord(data.chat) ? data.chat : null;
  const sources = [data, lastMessage, chat];
  const firstOf = <T,>(read: (value: unknown) => T | null, field: string): T | null => {
    for (const source of sources) {
      const value = source ? read(source[field]) : null;
      if (value !== null) return value;
    }
    return null;
  };
  const author = lastMessage && isRecord(lastMessage.author) ? lastMessage.author : null;
  const content = lastMessage && isRecord(lastMessage.content) ? lastMessage.content : null;
  const unread = numberOf(data.unread_messages);
  return {
    chatId,
    messageId: lastMessage ? idOf(lastMessage.id) : null,
    unreadMessages: unread === null ? undefined : unread,
    lastMessage,
    enterpriseUuid: firstOf(textOf, "enterprise_uuid"),
    enterpriseId: firstOf(numberOf, "enterprise_id"),
    channel: textOf(data.channel),
    authorName: (author && textOf(author.name)) ?? "",
    text: (content && textOf(content.text)) ?? "",
  };
}

/** The first 100 characters of a text, with "…" when cut; a message without text sent a file. */
export function previewOf(text: string): string {
  if (text === "") return FILE_PREVIEW;
  const characters = Array.from(text);
  return characters.length > PREVIEW_LENGTH ? `${characters.slice(0, PREVIEW_LENGTH).join("")}…` : text;
}

/**
 * Direct chats are titled with the author; others with "# " and the chat's name. A chat the
 * registry does not hold is direct when the event's channel says so.
 */
export function alertTextsOf(message: ReceivedMessage, chat: ChatSummary | undefined): AlertTexts {
  const preview = previewOf(message.text);
  const direct = chat ? chat.kind === "direct" : (message.channel?.startsWith("chat.direct.") ?? false);
  if (direct) return { title: message.authorName, body: preview };
  const name = chat && typeof chat.name === "string" && chat.name !== "" ? chat.name : null;
  return { title: name ? `# ${name}` : UNKNOWN_CHAT_TITLE, body: `${message.authorName}: ${preview}` };
}

export interface Membership {
  id: number;
  uuid: string;
}

/**
 * The enterprise the message belongs to: its uuid wherever the event gives one, else its id looked
 * up among the user's enterprises, else the active enterprise.
 */
export function enterpriseUuidOf(message: ReceivedMessage, memberships: readonly Membership[], activeUuid: string | null): string | null {
  if (message.enterpriseUuid) return message.enterpriseUuid;
  if (message.enterpriseId !== null) {
    const member = memberships.find((enterprise) => enterprise.id === message.enterpriseId);
    if (member) return member.uuid;
  }
  return activeUuid;
}

export function chatRouteOf(enterpriseUuid: string | null, chatId: string): string | null {
  return enterpriseUuid ? `/c/${enterpriseUuid}/chat/${encodeURIComponent(chatId)}/messages` : null;
}

/** The path part of an address: what comes before any query or hash. */
function pathOf(address: string): string {
  return address.split(/[?#]/, 1)[0] ?? "";
}

function segmentsOf(path: string): string[] {
  return path.split("/").filter((segment) => segment !== "");
}

/** Whether the window shows the route: whole path segments compared, query and hash ignored. */
export function showsRoute(currentPath: string, route: string): boolean {
  const shown = segmentsOf(pathOf(currentPath));
  const wanted = segmentsOf(pathOf(route));
  return shown.length === wanted.length && shown.every((segment, at) => segment.toLowerCase() === wanted[at]!.toLowerCase());
}

export { isInAppRoute } from "../../core/routes/inAppRoute";
