/**
 * The flashing window title: while alerts are unread and the user is away from the chat pages,
 * the title alternates every second between the page's own title and the alert title.
 */

const COUNT_PREFIX = /^\(\d+\+?\) /;
const FLASH_INTERVAL_MS = 1_000;

export function alertTitleOf(count: number): string {
  const shown = count >= 99 ? "99+" : String(count);
  return `(${shown}) ${count > 1 ? "Novas Notificações" : "Nova Notificação"}`;
}

export function withoutCountPrefix(title: string): string {
  return title.replace(COUNT_PREFIX, "");
}

/**
 * Titles the flashing itself writes are never taken for the page's own title; the plural is
 * spelled differently ("Notificações") and must count too.
 */
function isAlertTitle(title: string): boolean {
  return title.includes("Notificação") || title.includes("Notificações") || title.includes("🔔");
}

/** The page's own title to remember, or null when the title is not one. */
export function pageTitleOf(title: string): string | null {
  const plain = withoutCountPrefix(title);
  return isAlertTitle(plain) ? null : plain;
}

export interface TitleFlasher {
  /** Starts flashing unless it runs already or the current route shows a chat page. */
  start(currentPath: string): void;
  /** Ends flashing and restores the page's title. */
  stop(): void;
  /** Puts the page's title back when no flashing runs (the counter changed). */
  restore(): void;
  dispose(): void;
}

export function createTitleFlasher(doc: Document, countNow: () => number): TitleFlasher {
  let remembered = pageTitleOf(doc.title) ?? doc.title;
  let timer: ReturnType<typeof setInterval> | null = null;
  let writing = false;

  const write = (title: string) => {
    if (doc.title === title) return;
    writing = true;
    doc.title = title;
    writing = false;
  };

  // Pages set their own titles; the latest one that is not ours is the one to come back to.
  const titleObserver =
    typeof MutationObserver === "undefined"
      ? null
      : new MutationObserver(() => {
          if (writing) return;
          const title = doc.title;
          if (title !== withoutCountPrefix(title)) return;
          const own = pageTitleOf(title);
          if (own !== null) remembered = own;
        });
  titleObserver?.observe(doc.head, { subtree: true, childList: true, characterData: true });

  const restore = () => write(remembered);

  return {
    start(currentPath) {
      if (timer !== null || currentPath.includes("/chat")) return;
      const own = pageTitleOf(doc.title);
      if (own !== null) remembered = own;
      let showingAlert = false;
      timer = setInterval(() => {
        showingAlert = !showingAlert;
        write(showingAlert ? alertTitleOf(countNow()) : remembered);
      }, FLASH_INTERVAL_MS);
    },
    stop() {
      if (timer !== null) clearInterval(timer);
      timer = null;
      restore();
    },
    restore() {
      if (timer === null) restore();
    },
    dispose() {
      if (timer !== null) clearInterval(timer);
      timer = null;
      titleObserver?.disconnect();
    },
  };
}
