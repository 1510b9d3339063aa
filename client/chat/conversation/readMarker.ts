import { timeOf } from "./messageTime";

export interface ReadReport {
  id: number | string;
  sent_at?: string | null;
}

type Timer = ReturnType<typeof setTimeout>;

/** Newer by send time, and by id between messages of the same second. */
function isNewer(report: ReadReport, than: ReadReport | null): boolean {
  if (!than) return true;
  const a = timeOf(report.sent_at);
  const b = timeOf(than.sent_at);
  if (a !== b) return a > b;
  const idA = Number(report.id);
  const idB = Number(than.id);
  return Number.isFinite(idA) && Number.isFinite(idB) ? idA > idB : String(report.id) > String(than.id);
}

/**
 * Tells the service what was read in one chat: the newest message seen is sent 700 ms after
 * the last report, only while the window is visible; a report of an older message sends
 * nothing; leaving the chat sends what is pending at once.
 */
export class ReadMarker {
  private newest: ReadReport | null = null;
  private pending: { chatId: string; messageId: number | string } | null = null;
  private timer: Timer | null = null;
  private chatId: string | null = null;

  constructor(
    private readonly send: (chatId: string, messageId: number | string) => void,
    private readonly isVisible: () => boolean,
    private readonly delayMs = 700,
  ) {}

  /** A new chat starts from nothing; what the old one had pending goes now. */
  setChat(chatId: string | null): void {
    if (chatId === this.chatId) return;
    this.flush();
    this.chatId = chatId;
    this.newest = null;
  }

  report(message: ReadReport): void {
    if (this.chatId === null || !isNewer(message, this.newest)) return;
    this.newest = message;
    this.pending = { chatId: this.chatId, messageId: message.id };
    if (this.isVisible()) this.restart();
  }

  /** The window was shown or hidden. */
  visibilityChanged(): void {
    if (this.isVisible() && this.pending && this.timer === null) this.restart();
  }

  /** Sends what is pending at once (leaving the chat, closing the view). */
  flush(): void {
    this.clearTimer();
    const pending = this.pending;
    this.pending = null;
    if (pending) this.send(pending.chatId, pending.messageId);
  }

  private restart(): void {
    this.clearTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.flush();
    }, this.delayMs);
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
