import type { Message, MessagePage } from "./messageRecords";

/**
 * The loaded history of one chat: pages newest first (index 0 is page 1), each oldest first.
 * Every change returns new pages and leaves the old ones as they were, so a failed optimistic
 * change can be undone by restoring exactly what it replaced.
 */
export type Pages = readonly MessagePage[];

const sameId = (a: Message["id"] | undefined, b: Message["id"] | undefined) => a !== undefined && b !== undefined && String(a) === String(b);

/** The messages in display order, oldest first; a message present in two pages shows once. */
export function displayedMessages(pages: Pages): Message[] {
  const seen = new Map<string, number>();
  const out: Message[] = [];
  for (let p = pages.length - 1; p >= 0; p--) {
    for (const message of pages[p]!.data) {
      const key = String(message.id);
      const at = seen.get(key);
      // Pages fetched later carry the fresher copy; the place stays the first one's.
      if (at !== undefined) out[at] = message;
      else {
        seen.set(key, out.length);
        out.push(message);
      }
    }
  }
  return out;
}

export function findMessage(pages: Pages, id: Message["id"]): Message | undefined {
  for (const page of pages) {
    const found = page.data.find((m) => sameId(m.id, id));
    if (found) return found;
  }
  return undefined;
}

function mapMessages(pages: Pages, change: (message: Message) => Message | null): MessagePage[] {
  return pages.map((page) => {
    let changed = false;
    const data: Message[] = [];
    for (const message of page.data) {
      const next = change(message);
      if (next !== message) changed = true;
      if (next) data.push(next);
    }
    return changed ? { ...page, data } : page;
  });
}

/** Adds a message at the end of the newest page, unless a message with its id is loaded. */
export function withAppended(pages: Pages, message: Message): MessagePage[] {
  if (findMessage(pages, message.id)) return [...pages];
  const [newest, ...older] = pages;
  if (!newest) return [{ data: [message], current_page: 1, last_page: 1 }];
  return [{ ...newest, data: [...newest.data, message] }, ...older];
}

/** Changes one message by id; unchanged pages keep their identity. */
export function withMessage(pages: Pages, id: Message["id"], change: (message: Message) => Message): MessagePage[] {
  return mapMessages(pages, (message) => (sameId(message.id, id) ? change(message) : message));
}

export function withoutMessage(pages: Pages, id: Message["id"]): MessagePage[] {
  return mapMessages(pages, (message) => (sameId(message.id, id) ? null : message));
}

/**
 * The service's copy of a sent message takes the pending copy's place; when it is already
 * loaded (its echo came first and took the place) the pending copy just goes.
 */
export function withConfirmed(pages: Pages, pendingId: Message["id"], sent: Message): MessagePage[] {
  if (findMessage(pages, sent.id)) return withoutMessage(pages, pendingId);
  if (!findMessage(pages, pendingId)) return withAppended(pages, sent);
  return withMessage(pages, pendingId, () => sent);
}

/**
 * A message heard on the chat's channel. Loaded already: nothing changes. The signed-in user's
 * own message takes the place of the pending copy with the same nonce (the sender's tag for that
 * one send, so two quick "ok" never match each other); with none, as when it was sent from
 * another device, it is appended like anyone's.
 */
export function withHeard(pages: Pages, heard: Message, ownUserId: number | string | null): MessagePage[] {
  if (findMessage(pages, heard.id)) return [...pages];
  const own = ownUserId !== null && sameId(heard.author?.id, ownUserId);
  if (own && heard.nonce) {
    const pending = pages.flatMap((page) => page.data).find((m) => (m._pending || m._failed) && m.nonce === heard.nonce);
    if (pending) return withMessage(pages, pending.id, () => heard);
  }
  return withAppended(pages, heard);
}

/** An older page goes after the ones loaded (pages are kept newest first). */
export function withOlderPage(pages: Pages, page: MessagePage): MessagePage[] {
  return [...pages, page];
}
