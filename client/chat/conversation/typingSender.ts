type Timer = ReturnType<typeof setTimeout>;

/**
 * The sending side of typing signals: true once on the first keystroke, false after two
 * seconds without one, or at once on a stop (sending, clearing, leaving) when true was sent.
 */
export class TypingSender {
  private announced = false;
  private timer: Timer | null = null;

  constructor(
    private readonly send: (isTyping: boolean) => void,
    private readonly idleMs = 2_000,
  ) {}

  keystroke(): void {
    if (!this.announced) {
      this.announced = true;
      this.send(true);
    }
    this.clearTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.stop();
    }, this.idleMs);
  }

  stop(): void {
    this.clearTimer();
    if (!this.announced) return;
    this.announced = false;
    this.send(false);
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}

/** The line under the composer: one name, two joined by " e ", else a count. */
export function typingLabel(names: readonly string[]): string {
  if (names.length === 0) return "";
  if (names.length === 1) return `${names[0]} está digitando`;
  if (names.length === 2) return `${names[0]} e ${names[1]} estão digitando`;
  return `${names.length} pessoas estão digitando`;
}
