import type { Message } from "./messageRecords";

/**
 * Where the arrows take the editing of own messages. Up from the composer starts with the newest
 * editable message, each further Up goes to the next older one (staying on the oldest); Down goes
 * to the next newer one, and past the newest ends editing (null). `messages` are in display
 * order, oldest first.
 */
export function nextEditTarget(
  messages: readonly Message[],
  editable: (message: Message) => boolean,
  editingId: Message["id"] | null,
  direction: "up" | "down",
): Message["id"] | null {
  const at = editingId === null ? -1 : messages.findIndex((m) => String(m.id) === String(editingId));
  if (at < 0) {
    if (direction === "down") return null;
    // Not editing (or the edited message is gone): the newest one.
    for (let i = messages.length - 1; i >= 0; i--) if (editable(messages[i]!)) return messages[i]!.id;
    return null;
  }
  if (direction === "up") {
    for (let i = at - 1; i >= 0; i--) if (editable(messages[i]!)) return messages[i]!.id;
    return editingId;
  }
  for (let i = at + 1; i < messages.length; i++) if (editable(messages[i]!)) return messages[i]!.id;
  return null;
}
