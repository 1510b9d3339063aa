import type { TFunction } from "i18next";
import type { ChatListResponse, ChatPerson, ChatSummary } from "../chatRecords";
import type { ChatMap } from "../registry/chatRegistry";
import { isConnectionChat } from "../sidebar/sections";

export const DIRECTORY_VARIANTS = ["people", "environments", "channels", "connections"] as const;
export type DirectoryVariant = (typeof DIRECTORY_VARIANTS)[number];

export function isDirectoryVariant(value: unknown): value is DirectoryVariant {
  return typeof value === "string" && (DIRECTORY_VARIANTS as readonly string[]).includes(value);
}

function entriesOf(group: unknown): ChatSummary[] {
  return Array.isArray(group)
    ? group.filter((chat): chat is ChatSummary => typeof chat === "object" && chat !== null && (typeof chat.id === "number" || (typeof chat.id === "string" && chat.id !== "")))
    : [];
}

export function belongsToVariant(chat: ChatSummary, variant: DirectoryVariant): boolean {
  switch (variant) {
    case "people":
      return chat.kind === "direct";
    case "environments":
      return chat.kind === "environment";
    case "channels":
      return (chat.kind === "channel" || chat.kind === "enterprise") && !isConnectionChat(chat);
    case "connections":
      return isConnectionChat(chat);
  }
}

const collator = new Intl.Collator("pt-BR");

/**
 * A directory page's rows: every chat of the answer once (first occurrence wins), overlaid with
 * the registry's copy, of the page's variant, by name in Brazilian Portuguese order.
 */
export function directoryEntries(list: ChatListResponse | null | undefined, registry: ChatMap, variant: DirectoryVariant): ChatSummary[] {
  const favorites = Array.isArray(list?.favorites) ? list.favorites : [];
  const seen = new Set<string>();
  const rows: ChatSummary[] = [];
  for (const chat of [favorites, list?.directs, list?.environments, list?.channel, list?.connections].flatMap(entriesOf)) {
    const key = String(chat.id);
    if (seen.has(key)) continue;
    seen.add(key);
    const merged = registry[key] ? { ...chat, ...registry[key] } : chat;
    if (belongsToVariant(merged, variant)) rows.push(merged);
  }
  return rows.sort((a, b) => collator.compare(a.name ?? "", b.name ?? ""));
}

/** "1 membro", "3 membros"; "1 member", "3 members". */
export function membersLabel(count: number | undefined, t: TFunction): string {
  return t("chat_page.members_count", { count: typeof count === "number" && count > 0 ? count : 0 });
}

/** The translation keys of the entries that add a chat of each variant ("Adicionar canal"). */
export const ADD_ENTRY_KEYS: Record<DirectoryVariant, string> = {
  people: "chat_page.directories.add.people",
  environments: "chat_page.directories.add.environments",
  channels: "chat_page.directories.add.channels",
  connections: "chat_page.directories.add.connections",
};

/** People of the enterprise with no direct chat with the user yet (the user excluded), by name. */
export function peopleWithoutDirectChat(people: ChatPerson[], directs: ChatSummary[], meId: number | string | null | undefined): ChatPerson[] {
  const withChat = new Set(directs.flatMap((chat) => (chat.kind === "direct" && chat.user?.id !== undefined && chat.user.id !== null ? [String(chat.user.id)] : [])));
  return people
    .filter((person) => person.id !== undefined && person.id !== null && String(person.id) !== String(meId) && !withChat.has(String(person.id)))
    .sort((a, b) => collator.compare(a.name ?? "", b.name ?? ""));
}
