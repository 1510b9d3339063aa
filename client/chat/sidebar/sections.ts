import type { ChatSummary, ChatsStyle } from "../chatRecords";
import type { ChatMap } from "../registry/chatRegistry";

/** The sidebar's sections, in the order they are shown. */
export const SECTION_IDS = [
  "directs-unread",
  "channel-unread",
  "connections-unread",
  "favorites",
  "directs",
  "environments",
  "channel",
  "connections",
] as const;
export type SectionId = (typeof SECTION_IDS)[number];

export const SECTION_LABEL_KEYS: Record<SectionId, string> = {
  "directs-unread": "chat_page.sidebar.sections.directs_unread",
  "channel-unread": "chat_page.sidebar.sections.channel_unread",
  "connections-unread": "chat_page.sidebar.sections.connections_unread",
  favorites: "chat_page.sidebar.sections.favorites",
  directs: "chat_page.sidebar.sections.directs",
  environments: "chat_page.sidebar.sections.environments",
  channel: "chat_page.sidebar.sections.channel",
  connections: "chat_page.sidebar.sections.connections",
};

const RECENCY_SECTIONS = new Set<SectionId>(["directs-unread", "channel-unread", "connections-unread"]);
const MISSING_POSITION = 99999;

export interface SidebarSection {
  id: SectionId;
  chats: ChatSummary[];
}

/** A chat shared with partner enterprises. */
export function isConnectionChat(chat: ChatSummary): boolean {
  return chat.is_shared === true && Array.isArray(chat.enterprises) && chat.enterprises.length > 0;
}

export function isUnread(chat: ChatSummary): boolean {
  return typeof chat.unread_messages === "number" && chat.unread_messages > 0;
}

/** The section a chat belongs to by its kind (a direct chat stays with the directs even when shared). */
export function ownSectionOf(chat: ChatSummary): SectionId {
  const unread = isUnread(chat);
  if (chat.kind === "direct") return unread ? "directs-unread" : "directs";
  if (chat.kind === "environment") return "environments";
  if (isConnectionChat(chat)) return unread ? "connections-unread" : "connections";
  return unread ? "channel-unread" : "channel";
}

export function sectionOf(chat: ChatSummary): SectionId {
  return chat.is_favorite === true ? "favorites" : ownSectionOf(chat);
}

function sentAt(chat: ChatSummary): number {
  const text = chat.last_message?.sent_at;
  const time = typeof text === "string" ? Date.parse(text) : NaN;
  return Number.isFinite(time) ? time : 0;
}

/** Newest last message first; chats without one go last. The sort is stable. */
export function byRecency(chats: ChatSummary[]): ChatSummary[] {
  return [...chats].sort((a, b) => sentAt(b) - sentAt(a));
}

/**
 * A section in its custom order: by stored position when the section has a stored position for
 * at least one of its chats (chats without one follow), else by recency.
 */
export function inCustomOrder(chats: ChatSummary[], positions: Record<string, number> | undefined): ChatSummary[] {
  const stored = positions && typeof positions === "object" ? positions : undefined;
  const positionOf = (chat: ChatSummary) => {
    const value = stored?.[String(chat.id)];
    return typeof value === "number" && Number.isFinite(value) ? value : MISSING_POSITION;
  };
  if (!stored || !chats.some((chat) => positionOf(chat) !== MISSING_POSITION)) return byRecency(chats);
  return [...chats].sort((a, b) => positionOf(a) - positionOf(b));
}

/** The sections to show, each with its chats in order. The registry enumerates chats by ascending id. */
export function buildSections(chats: ChatMap, style: ChatsStyle | null | undefined): SidebarSection[] {
  const members = new Map<SectionId, ChatSummary[]>(SECTION_IDS.map((id) => [id, []]));
  for (const chat of Object.values(chats)) members.get(sectionOf(chat))?.push(chat);
  const sort = style && typeof style.sort === "object" && style.sort !== null ? style.sort : {};
  return SECTION_IDS.flatMap((id) => {
    const list = members.get(id) ?? [];
    if (list.length === 0 && id !== "channel") return [];
    const ordered = RECENCY_SECTIONS.has(id) ? byRecency(list) : inCustomOrder(list, sort[id]);
    return [{ id, chats: ordered }];
  });
}

/** A dragged chat may go to the favourites or stay within its own kind's section. */
export function mayEnterSection(chat: ChatSummary, section: SectionId): boolean {
  return section === "favorites" || section === ownSectionOf(chat);
}

/**
 * Whether dropping a chat into a section flips its favourite flag: entering the favourites
 * favourites it, going back to its own section un-favourites it.
 */
export function favoriteAfterDrop(chat: ChatSummary, section: SectionId): boolean | null {
  if (section === "favorites" && chat.is_favorite !== true) return true;
  if (section === ownSectionOf(chat) && chat.is_favorite === true) return false;
  return null;
}

/** Positions of an ordered list of ids: their indexes, duplicates removed. */
export function positionsOf(ids: Array<string | number>): Record<string, number> {
  const positions: Record<string, number> = {};
  let index = 0;
  for (const id of ids) {
    const key = String(id);
    if (key in positions) continue;
    positions[key] = index++;
  }
  return positions;
}

/** The arrangement with one section's order replaced; every other member is kept as it was. */
export function withSectionOrder(style: ChatsStyle | null | undefined, section: SectionId, ids: Array<string | number>): ChatsStyle {
  const base: ChatsStyle = style && typeof style === "object" ? style : {};
  const sort = base.sort && typeof base.sort === "object" ? base.sort : {};
  return { ...base, sort: { ...sort, [section]: positionsOf(ids) } };
}

/** "99+" above 99. */
export function unreadLabel(count: number): string {
  return count > 99 ? "99+" : String(count);
}
