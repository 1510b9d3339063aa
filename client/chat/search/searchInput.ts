import type { ChatSummary } from "../chatRecords";

/** What the search box does with what was typed. */
export type SearchIntent =
  | { kind: "chats"; term: string }
  | { kind: "messages"; term: string }
  | { kind: "none" };

export const MIN_SEARCH_LENGTH = 2;
export const SEARCH_DEBOUNCE_MS = 400;

/** "@" filters chats locally; otherwise the service is asked from two characters on. */
export function searchIntent(typed: string): SearchIntent {
  const text = typed.trim();
  if (text.startsWith("@")) return { kind: "chats", term: text.slice(1).trim() };
  if (Array.from(text).length >= MIN_SEARCH_LENGTH) return { kind: "messages", term: text };
  return { kind: "none" };
}

export function chatsNamed(chats: ChatSummary[], term: string): ChatSummary[] {
  const needle = term.toLowerCase();
  return chats.filter((chat) => (chat.name ?? "").toLowerCase().includes(needle));
}

export const KIND_LABELS: Record<string, string> = { direct: "Usuário", channel: "Canal", environment: "Ambiente" };

/** Whether a key press is the search shortcut (Cmd+F on a Mac, Ctrl+F elsewhere; either works). */
export function isSearchShortcut(event: Pick<KeyboardEvent, "key" | "metaKey" | "ctrlKey" | "altKey" | "shiftKey">): boolean {
  return (event.metaKey || event.ctrlKey) && !event.altKey && !event.shiftKey && event.key.toLowerCase() === "f";
}
