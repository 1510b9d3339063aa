import { keysWithPrefix, readText, removeKey, writeText } from "../../core/storage";

/**
 * Unsent texts, one per chat, in local storage under "chat-draft-<enterprise id>-<chat id>": the
 * enterprise is part of the key because chat ids of two enterprises may meet in one browser.
 * The lists find the drafts of the active enterprise by that key's prefix; the rest of the key is
 * the chat id. Storage failures are ignored (core/storage never throws).
 */
export const DRAFT_KEY_PREFIX = "chat-draft-";
/** Told on the window whenever a draft appears, changes or goes, so that counters recount. */
export const DRAFTS_UPDATED_EVENT = "drafts-updated";

type Id = number | string;

export interface StoredDraft {
  chatId: string;
  text: string;
}

const scopePrefix = (enterpriseId: Id) => `${DRAFT_KEY_PREFIX}${enterpriseId}-`;

export const draftKey = (enterpriseId: Id, chatId: Id) => `${scopePrefix(enterpriseId)}${chatId}`;

function announce(): void {
  window.dispatchEvent(new Event(DRAFTS_UPDATED_EVENT));
}

export const draftStore = {
  read(enterpriseId: Id, chatId: Id): string {
    return readText("local", draftKey(enterpriseId, chatId)) ?? "";
  },

  /** An empty text (nothing but spaces) removes the draft. */
  write(enterpriseId: Id, chatId: Id, text: string): void {
    const key = draftKey(enterpriseId, chatId);
    const next = text.trim() === "" ? null : text;
    if (readText("local", key) === next) return;
    if (next === null) removeKey("local", key);
    else writeText("local", key, next);
    announce();
  },

  remove(enterpriseId: Id, chatId: Id): void {
    const key = draftKey(enterpriseId, chatId);
    if (readText("local", key) === null) return;
    removeKey("local", key);
    announce();
  },

  /** The enterprise's drafts with some text, optionally of one chat only. */
  list(enterpriseId: Id, chatId?: Id): StoredDraft[] {
    const prefix = scopePrefix(enterpriseId);
    const drafts: StoredDraft[] = [];
    for (const key of keysWithPrefix("local", prefix)) {
      const id = key.slice(prefix.length);
      if (id === "" || (chatId !== undefined && id !== String(chatId))) continue;
      const text = readText("local", key) ?? "";
      if (text.trim() !== "") drafts.push({ chatId: id, text });
    }
    return drafts;
  },
};

/**
 * Saves a draft a while after the last keystroke; `flush` saves what is waiting at once (on a
 * chat switch or when the page is hidden, so a reload keeps the last keystrokes).
 */
export class DraftAutosave {
  private pending: string | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly save: (text: string) => void,
    private readonly delayMs = 300,
  ) {}

  change(text: string): void {
    this.pending = text;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => this.flush(), this.delayMs);
  }

  flush(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    const text = this.pending;
    this.pending = null;
    if (text !== null) this.save(text);
  }

  /** Drops what is waiting (the message was sent). */
  cancel(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.pending = null;
  }
}
