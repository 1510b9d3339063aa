import type { ChatDetail, ChatListResponse, ChatMessageRecord, ChatSummary } from "../chatRecords";

/** The registry's map of chats, keyed by the chat id as text. */
export type ChatMap = Record<string, ChatSummary>;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function hasId(value: unknown): value is ChatSummary {
  if (!isRecord(value)) return false;
  const id = value.id;
  return (typeof id === "number" && Number.isFinite(id)) || (typeof id === "string" && id !== "");
}

/** The entries of a list group that are chat objects with an id; anything else is dropped. */
function validEntries(group: unknown): ChatSummary[] {
  return Array.isArray(group) ? group.filter(hasId) : [];
}

/** Favourites come as one array, or as an object of `directs`, `environments` and `channel`. */
export function favoritesOf(list: ChatListResponse | null | undefined): ChatSummary[] {
  const favorites: unknown = list?.favorites;
  if (Array.isArray(favorites)) return validEntries(favorites);
  if (!isRecord(favorites)) return [];
  return [...validEntries(favorites.directs), ...validEntries(favorites.environments), ...validEntries(favorites.channel)];
}

/** A list response as the new map: favourites flagged first, then the other groups unflagged. */
export function chatsFromList(list: ChatListResponse | null | undefined): ChatMap {
  const favorites = favoritesOf(list);
  const favoriteIds = new Set(favorites.map((chat) => String(chat.id)));
  const rest = [list?.channel, list?.environments, list?.directs, list?.connections]
    .flatMap(validEntries)
    .filter((chat) => !favoriteIds.has(String(chat.id)));
  const chats: ChatMap = {};
  for (const chat of favorites) chats[String(chat.id)] = { ...chat, is_favorite: true };
  for (const chat of rest) chats[String(chat.id)] = { ...chat, is_favorite: false };
  return chats;
}

/** A known chat overlaid with a partial summary; null when the chat is not in the map. */
export function mergedChat(chats: ChatMap, partial: Partial<ChatSummary> & { id: number | string }): ChatMap | null {
  const key = String(partial.id);
  const known = chats[key];
  if (!known) return null;
  return { ...chats, [key]: { ...known, ...partial } };
}

function presentOr<T>(value: T | undefined, fallback: T): T {
  return value === undefined ? fallback : value;
}

/** The entry added for a chat that was unknown until its detail was fetched. */
export function chatFromDetail(partial: Partial<ChatSummary>, detail: ChatDetail): ChatSummary {
  const participants = Array.isArray(detail.participants) ? detail.participants : [];
  return {
    id: detail.id,
    kind: detail.kind,
    name: detail.name,
    description: detail.description ?? null,
    unread_messages: presentOr(partial.unread_messages, detail.unread_messages),
    last_message: partial.last_message ?? null,
    ws_channel: detail.ws_channel,
    avatar: detail.avatar,
    is_favorite: presentOr(partial.is_favorite, detail.is_favorite) ?? false,
    status: detail.status ?? "offline",
    members_count: participants.length,
    is_shared: partial.is_shared,
    external_with: partial.external_with,
    enterprises: partial.enterprises,
    is_external: presentOr(partial.is_external, detail.is_external),
    origin_enterprise: presentOr(partial.origin_enterprise, detail.origin_enterprise),
    is_blocked: presentOr(partial.is_blocked, detail.is_blocked),
    enterprise_id: detail.enterprise_id,
    enterprise_uuid: detail.enterprise_uuid,
    user: detail.user,
  };
}

/** The answer of a read marking: known chats take their new unread count and last message. */
export function withReadMarking(chats: ChatMap, answer: unknown): ChatMap {
  const entries = isRecord(answer) && Array.isArray(answer.chats) ? answer.chats : [];
  let next = chats;
  for (const entry of entries) {
    if (!hasId(entry)) continue;
    const key = String(entry.id);
    const known = next[key];
    if (!known) continue;
    next = { ...next, [key]: { ...known, unread_messages: entry.unread_messages, last_message: entry.last_message as ChatMessageRecord | null | undefined } };
  }
  return next;
}

export function totalUnreadOf(chats: ChatMap): number {
  let total = 0;
  for (const chat of Object.values(chats)) {
    const unread = chat.unread_messages;
    if (typeof unread === "number" && Number.isFinite(unread) && unread > 0) total += unread;
  }
  return total;
}

/** The stored copy of the map: only chat objects with an id survive, keyed by that id. */
export function chatMapFromStorage(stored: unknown): ChatMap {
  if (!isRecord(stored)) return {};
  const chats: ChatMap = {};
  for (const value of Object.values(stored)) if (hasId(value)) chats[String(value.id)] = value;
  return chats;
}

export function chatDetailFromStorage(stored: unknown): ChatDetail | null {
  return hasId(stored) ? (stored as ChatDetail) : null;
}

/**
 * Whether a chat may enter the registry of the active enterprise: a chat that names another
 * enterprise belongs to that enterprise's registry, not this one.
 */
export function belongsTo(chat: Partial<ChatSummary>, enterprise: { id: number; uuid: string } | null): boolean {
  if (!enterprise) return false;
  if (typeof chat.enterprise_uuid === "string" && chat.enterprise_uuid !== "") return chat.enterprise_uuid.toLowerCase() === enterprise.uuid.toLowerCase();
  if (typeof chat.enterprise_id === "number") return chat.enterprise_id === enterprise.id;
  return true;
}

/** Who types where: a user joins or is renamed in a chat's list, or leaves it. */
export type TypingMap = Record<string, Array<{ id: number | string; name: string }>>;

export function withTypingUser(typing: TypingMap, chatId: string, user: { id: number | string; name: string }): TypingMap {
  const others = (typing[chatId] ?? []).filter((entry) => String(entry.id) !== String(user.id));
  return { ...typing, [chatId]: [...others, user] };
}

export function withoutTypingUser(typing: TypingMap, chatId: string, userId: number | string): TypingMap {
  const list = typing[chatId];
  if (!list?.some((entry) => String(entry.id) === String(userId))) return typing;
  const rest = list.filter((entry) => String(entry.id) !== String(userId));
  const next = { ...typing };
  if (rest.length === 0) delete next[chatId];
  else next[chatId] = rest;
  return next;
}
