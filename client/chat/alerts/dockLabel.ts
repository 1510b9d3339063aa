import type { ChatSummary } from "../chatRecords";

/**
 * The dock label: the number of unread direct messages; else a dot when other chats have unread
 * messages; else no label.
 */
export function dockLabelOf(chats: Record<string, ChatSummary>): string | null {
  let direct = 0;
  let others = 0;
  for (const chat of Object.values(chats)) {
    const unread = chat.unread_messages;
    if (typeof unread !== "number" || !Number.isFinite(unread) || unread <= 0) continue;
    if (chat.kind === "direct") direct += unread;
    else others += unread;
  }
  if (direct > 0) return String(direct);
  return others > 0 ? "●" : null;
}
