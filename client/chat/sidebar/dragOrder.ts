import type { ChatSummary } from "../chatRecords";
import { mayEnterSection, type SectionId, type SidebarSection } from "./sections";

/** The ordered chat ids of every shown section, as rows follow them while a drag lasts. */
export type SectionOrder = Partial<Record<SectionId, string[]>>;

export function orderOf(sections: SidebarSection[]): SectionOrder {
  return Object.fromEntries(sections.map((section) => [section.id, section.chats.map((chat) => String(chat.id))]));
}

export function sectionContaining(order: SectionOrder, chatId: string): SectionId | undefined {
  return (Object.keys(order) as SectionId[]).find((id) => order[id]?.includes(chatId));
}

/**
 * While dragging over a row (or an empty section) of another section: the chat moves there when
 * that section may take it, before the row when its centre is above the row's, else after it.
 */
export function movedAcross(
  order: SectionOrder,
  chat: ChatSummary,
  target: SectionId,
  overChatId: string | null,
  below: boolean,
): SectionOrder {
  const chatId = String(chat.id);
  const from = sectionContaining(order, chatId);
  if (!from || from === target || !mayEnterSection(chat, target)) return order;
  const source = (order[from] ?? []).filter((id) => id !== chatId);
  const destination = (order[target] ?? []).filter((id) => id !== chatId);
  const overIndex = overChatId === null ? -1 : destination.indexOf(overChatId);
  const at = overIndex < 0 ? destination.length : overIndex + (below ? 1 : 0);
  destination.splice(at, 0, chatId);
  return { ...order, [from]: source, [target]: destination };
}

/**
 * The order at the drop. A chat dragged within the list it started in takes the target row's place,
 * as the rows shifted to show. A chat brought in from another section during the drag never shifted
 * those rows: its index says nothing about where it was dropped, so it lands before the target row
 * when its centre is above that row's, else after it.
 */
export function droppedWithin(
  order: SectionOrder,
  chatId: string,
  overChatId: string | null,
  drop: { startedIn: SectionId | undefined; below: boolean },
): { section: SectionId; ids: string[] } | null {
  const section = sectionContaining(order, chatId);
  if (!section) return null;
  const ids = [...(order[section] ?? [])];
  const from = ids.indexOf(chatId);
  const to = overChatId === null ? -1 : ids.indexOf(overChatId);
  if (from < 0 || to < 0 || from === to) return { section, ids };
  ids.splice(from, 1);
  if (section === drop.startedIn) ids.splice(to, 0, chatId);
  else ids.splice(ids.indexOf(overChatId!) + (drop.below ? 1 : 0), 0, chatId);
  return { section, ids };
}
