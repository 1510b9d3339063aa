import type { ChatDetail, ChatSummary } from "../chatRecords";
import type { ChatMap } from "./chatRegistry";

/**
 * The realtime events of the chat directory, read defensively: a payload that lacks what its
 * handler needs yields null and the event is ignored.
 */

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function idOf(value: unknown): string | null {
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  if (typeof value === "string" && value !== "") return value;
  return null;
}

function dataOf(payload: unknown): Record<string, unknown> | null {
  return isRecord(payload) && isRecord(payload.data) ? payload.data : null;
}

/** `chat.created` and `chat.membership.added`: the chat summary in `data`. */
export function chatOfEvent(payload: unknown): ChatSummary | null {
  const data = dataOf(payload);
  return data && idOf(data.id) !== null ? (data as ChatSummary) : null;
}

export interface ChatRemoval {
  chatId: string;
  reason: string | null;
}

export function removalOfEvent(payload: unknown): ChatRemoval | null {
  const data = dataOf(payload);
  const chatId = data ? idOf(data.chat_id) : null;
  if (!data || chatId === null) return null;
  return { chatId, reason: typeof data.reason === "string" ? data.reason : null };
}

export interface TypingSignal {
  chatId: string;
  userId: string;
  userName: string;
  isTyping: boolean;
}

/** Typing signals of users with a numeric id; others are not people of this service. */
export function typingOfEvent(payload: unknown): TypingSignal | null {
  const data = dataOf(payload);
  if (!data) return null;
  const chatId = idOf(data.chat_id);
  const userId = idOf(data.user_id);
  if (chatId === null || userId === null || !/^\d+$/.test(userId) || typeof data.is_typing !== "boolean") return null;
  return { chatId, userId, userName: typeof data.user_name === "string" ? data.user_name : "", isTyping: data.is_typing };
}

export interface StatusChange {
  userId: string | null;
  userName: string | null;
  status: string;
}

/** `toggle.user.status`: its fields stand at the top of the payload. */
export function statusOfEvent(payload: unknown): StatusChange | null {
  if (!isRecord(payload) || typeof payload.status !== "string") return null;
  const userId = idOf(payload.user_id);
  const userName = typeof payload.user_name === "string" && payload.user_name !== "" ? payload.user_name : null;
  if (userId === null && userName === null) return null;
  return { userId, userName, status: payload.status };
}

/**
 * Whether a person is the one the change is about: by id whenever both sides carry one (two
 * people may share a name); by name only when either side has no id.
 */
function isSamePerson(change: StatusChange, person: { id?: unknown; name?: unknown } | null | undefined): boolean {
  if (!person) return false;
  const personId = idOf(person.id);
  if (change.userId !== null && personId !== null) return change.userId === personId;
  return change.userName !== null && person.name === change.userName;
}

function directPartner(chat: ChatSummary): { id?: unknown; name?: unknown } {
  return { id: chat.user?.id, name: chat.name };
}

export function chatsWithStatus(chats: ChatMap, change: StatusChange): ChatMap {
  let next = chats;
  for (const [key, chat] of Object.entries(chats)) {
    if (chat.kind !== "direct" || !isSamePerson(change, directPartner(chat)) || chat.status === change.status) continue;
    if (next === chats) next = { ...chats };
    next[key] = { ...chat, status: change.status };
  }
  return next;
}

export function detailWithStatus(detail: ChatDetail, change: StatusChange): ChatDetail {
  const own = detail.kind === "direct" && isSamePerson(change, directPartner(detail)) ? { status: change.status } : {};
  const participants = Array.isArray(detail.participants)
    ? detail.participants.map((participant) =>
        participant && isSamePerson(change, participant.user) ? { ...participant, status: change.status, user: { ...participant.user, status: change.status } } : participant,
      )
    : detail.participants;
  return { ...detail, ...own, participants };
}

/** The address after leaving a chat: the part before `/chat/{id}` plus `/chat`, or null when not in it. */
export function pathLeavingChat(pathname: string, chatId: string): string | null {
  const segment = `/chat/${chatId}`;
  let from = 0;
  for (;;) {
    const at = pathname.indexOf(segment, from);
    if (at < 0) return null;
    const after = pathname.charAt(at + segment.length);
    // Whole segments only: leaving chat 1 does not move a window that shows chat 12.
    if (after === "" || after === "/" || after === "?" || after === "#") return `${pathname.slice(0, at)}/chat`;
    from = at + 1;
  }
}

/** Whether the address shows one of a chat's pages (`/chat/1` is not `/chat/12`). */
export function showsChat(pathname: string, chatId: string): boolean {
  return pathLeavingChat(pathname, chatId) !== null;
}

export function removalMessage(removal: ChatRemoval, name: string | undefined): string {
  if (removal.reason === "visibility_changed") return name ? `O canal ${name} agora é privado` : "Este canal agora é privado";
  if (removal.reason === "left") return name ? `Você saiu de ${name}` : "Você saiu do canal";
  return name ? `Você foi removido de ${name}` : "Você foi removido deste canal";
}
