import type { ChatPerson } from "../chatRecords";

/** Messages as the work service sends them and as the conversation keeps them. */

export interface MediaEntry {
  id?: number | string;
  url?: string | null;
  file?: unknown;
  path?: string | null;
  full_url?: string | null;
  type?: string | null;
  name?: string | null;
  size?: number | null;
}

export interface AudioEntry {
  id?: number | string;
  url?: string | null;
  duration?: number | null;
  size?: number | null;
}

export interface WebhookCard {
  source?: string;
  event?: string;
  type?: string;
  status?: string;
  title?: string;
  message?: string;
  meta?: Record<string, unknown> | null;
  timestamp?: string;
  url?: string;
  id?: number | string;
}

export interface MessageContent {
  text?: string | null;
  medias?: MediaEntry[] | null;
  audio?: AudioEntry | null;
  webhook?: WebhookCard | null;
  webhook_id?: number | string | null;
}

export interface ParentMessage {
  id?: number | string;
  text?: string | null;
  content_type?: string;
  author?: ChatPerson | null;
  deleted_at?: string | null;
}

export interface ForwardedFrom {
  chat?: { name?: string | null } | null;
  author?: ChatPerson | null;
  text?: string | null;
  medias?: MediaEntry[] | null;
  audio?: AudioEntry | null;
}

export interface SystemFields {
  kind?: string;
  target?: { name?: string | null } | null;
  new_value?: string | null;
  webhook_source?: string;
  webhook_event?: string;
  webhook_type?: string;
  webhook_status?: string;
}

export type ReactionMap = Record<string, Array<{ id: number | string; name?: string }>>;

export interface Message {
  id: number | string;
  chat_id?: number | string;
  content?: MessageContent | null;
  author?: ChatPerson | null;
  sent_at?: string | null;
  edited_at?: string | null;
  deleted_at?: string | null;
  parent?: ParentMessage | null;
  forwarded_from?: ForwardedFrom | null;
  reactions?: ReactionMap | null;
  system?: SystemFields | null;
  /** Chosen by the sender for one send; the service echoes it on the message it made. */
  nonce?: string | null;
  /** Client-only: sent, not yet confirmed. */
  _pending?: boolean;
  /** Client-only: the send failed; the message can be sent again or dropped. */
  _failed?: boolean;
}

/** One answer of the message list: `data` oldest first, page 1 the newest. */
export interface MessagePage {
  data: Message[];
  current_page: number;
  last_page: number;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A message from outside (an answer or an event) when it has an id; anything else is dropped. */
export function messageOf(value: unknown): Message | null {
  if (!isRecord(value)) return null;
  const id = value.id;
  if (!((typeof id === "number" && Number.isFinite(id)) || (typeof id === "string" && id !== ""))) return null;
  return value as unknown as Message;
}

/** A page from outside: messages without an id are dropped, numbers default to one page. */
export function pageOf(value: unknown): MessagePage {
  const paginate = isRecord(value) && isRecord(value.paginate) ? value.paginate : isRecord(value) ? value : {};
  const data = Array.isArray(paginate.data) ? paginate.data.map(messageOf).filter((m): m is Message => m !== null) : [];
  const current = typeof paginate.current_page === "number" ? paginate.current_page : 1;
  const last = typeof paginate.last_page === "number" ? paginate.last_page : current;
  return { data, current_page: current, last_page: last };
}

export const textOf = (message: Pick<Message, "content">): string =>
  typeof message.content?.text === "string" ? message.content.text : "";

export const mediasOf = (message: Pick<Message, "content">): MediaEntry[] =>
  Array.isArray(message.content?.medias) ? message.content.medias : [];

export const isSystemMessage = (message: Message): boolean =>
  !!message.system?.kind && !message.content?.webhook && !message.system.webhook_source;

export const isWebhookMessage = (message: Message): boolean =>
  !!message.content?.webhook || !!message.system?.webhook_source || !!message.system?.webhook_event;
