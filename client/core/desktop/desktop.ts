/**
 * The desktop shell, seen from the page. The shell injects a bridge object before the page's
 * scripts run; its presence is the sign that we run inside the shell. This is the only module that
 * touches it: outside the shell every call here does nothing.
 */

export interface DesktopBridge {
  invoke(cmd: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (event: { payload: unknown }) => void): Promise<() => void>;
}

declare global {
  interface Window {
    __ZIBO_BRIDGE__?: unknown;
  }
}

function bridge(): DesktopBridge | null {
  const candidate = typeof window === "undefined" ? undefined : window.__ZIBO_BRIDGE__;
  if (typeof candidate !== "object" || candidate === null) return null;
  const { invoke, listen } = candidate as Partial<DesktopBridge>;
  return typeof invoke === "function" && typeof listen === "function" ? (candidate as DesktopBridge) : null;
}

export function isDesktop(): boolean {
  return bridge() !== null;
}

/** Sets the dock-tile label, or clears it with null. */
export async function setDockBadge(label: string | null): Promise<void> {
  const shell = bridge();
  if (!shell) return;
  try {
    await shell.invoke("set_dock_badge", { label });
  } catch (failure) {
    console.warn("[desktop] set_dock_badge falhou:", failure);
  }
}

export interface ChatNotification {
  title: string;
  body: string;
  /** The in-app route to open when the user clicks the notification. */
  route: string;
  identifier: string;
  threadId: string;
}

/** Posts a native chat notification; false when nothing was posted (or outside the shell). */
export async function sendChatNotification(notification: ChatNotification): Promise<boolean> {
  const shell = bridge();
  if (!shell) return false;
  try {
    const { title, body, route, identifier, threadId } = notification;
    return (await shell.invoke("send_chat_notification", { title, body, route, identifier, threadId })) === true;
  } catch (failure) {
    console.warn("[desktop] send_chat_notification falhou:", failure);
    return false;
  }
}

/** Calls back with the route of every clicked chat notification; resolves to the removal. */
export async function onChatNotificationClicked(handler: (route: string) => void): Promise<() => void> {
  const shell = bridge();
  if (!shell) return () => {};
  try {
    return await shell.listen("chat-notification-clicked", ({ payload }) => {
      if (typeof payload === "string") handler(payload);
    });
  } catch (failure) {
    console.warn("[desktop] chat-notification-clicked listen falhou:", failure);
    return () => {};
  }
}
