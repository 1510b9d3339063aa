export const SIDEBAR_STATE_KEY = "sidebar_state";
const SEVEN_DAYS_IN_SECONDS = 604800;

function parseFlag(value: string | null | undefined): boolean | null {
  if (value === "true") return true;
  if (value === "false") return false;
  return null;
}

export function cookieValue(cookieHeader: string, name: string): string | null {
  for (const part of cookieHeader.split(";")) {
    const [key, ...rest] = part.trim().split("=");
    if (key === name) return rest.join("=");
  }
  return null;
}

/** Local storage first, then the cookie of the same name, then open. */
export function initialSidebarOpen(stored: string | null, cookieHeader: string): boolean {
  return parseFlag(stored) ?? parseFlag(cookieValue(cookieHeader, SIDEBAR_STATE_KEY)) ?? true;
}

export function sidebarCookie(open: boolean): string {
  return `${SIDEBAR_STATE_KEY}=${String(open)}; path=/; max-age=${SEVEN_DAYS_IN_SECONDS}`;
}

export interface ShortcutEvent {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  defaultPrevented: boolean;
  target: EventTarget | null;
}

const TEXT_ENTRY_SELECTOR = 'input, textarea, select, [role="textbox"], [contenteditable=""], [contenteditable="true"]';
/** Marks the card's rich-text editor; while one is on the page, Cmd/Ctrl+B belongs to it. */
export const CARD_EDITOR_SELECTOR = "[data-card-editor]";

function isTextEntry(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target instanceof HTMLElement && target.isContentEditable) return true;
  return target.closest(TEXT_ENTRY_SELECTOR) !== null;
}

/** Cmd+B or Ctrl+B toggles the sidebar unless someone handled it or the user is typing. */
export function shouldToggleSidebar(event: ShortcutEvent, root: ParentNode = document): boolean {
  if (event.key.toLowerCase() !== "b" || !(event.metaKey || event.ctrlKey)) return false;
  if (event.defaultPrevented) return false;
  if (isTextEntry(event.target)) return false;
  return root.querySelector(CARD_EDITOR_SELECTOR) === null;
}
