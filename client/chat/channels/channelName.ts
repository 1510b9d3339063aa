/** Channel names: at most 30 characters, and not only spaces. */

export const MAX_CHANNEL_NAME = 30;

/** The typed name cut to the limit, counting characters rather than UTF-16 units. */
export function cutChannelName(input: string): string {
  const characters = Array.from(input);
  return characters.length > MAX_CHANNEL_NAME ? characters.slice(0, MAX_CHANNEL_NAME).join("") : input;
}

export function channelNameLength(name: string): number {
  return Array.from(name).length;
}

export function isCreatableName(name: string): boolean {
  return name.trim() !== "";
}

/** The name to send after an inline edit, or null when nothing should be sent. */
export function renamedTo(draft: string, current: string | undefined): string | null {
  const name = draft.trim();
  return name !== "" && name !== (current ?? "") ? name : null;
}

/** The description to send after an edit (empty means null), or undefined when it did not change. */
export function describedAs(draft: string, current: string | null | undefined): string | null | undefined {
  const text = draft.trim();
  const next = text === "" ? null : text;
  return next === (current?.trim() || null) ? undefined : next;
}
