/**
 * The desktop shell, seen from the page. The shell injects a bridge object before the page's
 * scripts run; its presence is the sign that we run inside the shell. This is the only module that
 * touches it: outside the shell every call here does nothing.
 */

export interface DesktopBridge {
  invoke(cmd: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (event: { payload: unknown }) => void): Promise<() => void>;
  /** A stream of messages from one request; passed as an argument, it travels as its id. */
  Channel?: new (onmessage: (message: unknown) => void) => object;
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

/**
 * Calls back with the in-app route of every zibo:// link the app is asked to open (a link in an
 * e-mail, handed over by the shell); resolves to the removal. The shell keeps a link that comes
 * before anyone listens until the first listener.
 */
export async function onAppRouteRequested(handler: (route: string) => void): Promise<() => void> {
  const shell = bridge();
  if (!shell) return () => {};
  try {
    return await shell.listen("open-app-route", ({ payload }) => {
      if (typeof payload === "string") handler(payload);
    });
  } catch (failure) {
    console.warn("[desktop] open-app-route listen falhou:", failure);
    return () => {};
  }
}

/** Unminimises, shows and focuses the main window, in that order; an error is thrown to the caller. */
export async function bringWindowForward(): Promise<void> {
  const shell = requireBridge();
  for (const command of ["unminimize", "show", "set_focus"]) {
    await shell.invoke(`plugin:window|${command}`, { label: "main" });
  }
}

/** Whether the shell may post notifications: true, false, or null while the system has not said. */
export async function isNotificationPermitted(): Promise<boolean | null> {
  const answer = await requireBridge().invoke("plugin:notification|is_permission_granted", {});
  return typeof answer === "boolean" ? answer : null;
}

/** Asks for the notification permission; resolves to the state ("granted", "denied" or "prompt"). */
export async function requestNotificationPermission(): Promise<string> {
  const answer = await requireBridge().invoke("plugin:notification|request_permission", {});
  return typeof answer === "string" ? answer : "prompt";
}

/** Posts a notification that carries no route. */
export async function sendPlainNotification(title: string, body: string): Promise<void> {
  await requireBridge().invoke("plugin:notification|notify", { options: { title, body } });
}

/** Tells the shell the interface language, for its own texts (the status-area icon's menu). */
export async function announceLanguage(code: string): Promise<void> {
  const shell = bridge();
  if (!shell) return;
  try {
    await shell.invoke("plugin:event|emit", { event: "app-language-changed", payload: code });
  } catch (failure) {
    console.warn("[desktop] app-language-changed falhou:", failure);
  }
}

/** The shell's bridge, for the calls below that fail rather than do nothing outside it. */
function requireBridge(): DesktopBridge {
  const shell = bridge();
  if (!shell) throw new Error("not running in the desktop shell");
  return shell;
}

// ---- Shell log ----

export type ShellLogLevel = "info" | "error";
const shellLogLevels: Record<ShellLogLevel, number> = { info: 3, error: 5 };

/** Writes a line to the shell log (target "webview:" + location); a failure is only a console warning. */
export async function logToShell(level: ShellLogLevel, message: string, location: string): Promise<void> {
  const shell = bridge();
  if (!shell) return;
  try {
    await shell.invoke("plugin:log|log", { level: shellLogLevels[level], message, location, file: null, line: null, keyValues: null });
  } catch (failure) {
    console.warn("[desktop] plugin:log|log falhou:", failure);
  }
}

// ---- Settings store ----

/** Opens a settings store of the shell; resolves to its resource id. */
export async function loadSettingsStore(path: string, autoSave: boolean): Promise<number> {
  return Number(await requireBridge().invoke("plugin:store|load", { path, options: { autoSave } }));
}

/** The stored value and whether the key exists. */
export async function getSetting(rid: number, key: string): Promise<{ value: unknown; exists: boolean }> {
  const answer = await requireBridge().invoke("plugin:store|get", { rid, key });
  const [value, exists] = Array.isArray(answer) ? (answer as [unknown, unknown]) : [null, false];
  return { value, exists: exists === true };
}

export async function setSetting(rid: number, key: string, value: unknown): Promise<void> {
  await requireBridge().invoke("plugin:store|set", { rid, key, value });
}

export async function saveSettingsStore(rid: number): Promise<void> {
  await requireBridge().invoke("plugin:store|save", { rid });
}

// ---- Updates ----

/** A newer release the shell found. */
export interface UpdateDescription {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
}

export type UpdateDownloadEvent =
  | { event: "Started"; data: { contentLength: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

function asUpdateDescription(value: unknown): UpdateDescription | null {
  if (typeof value !== "object" || value === null) return null;
  const record = value as Record<string, unknown>;
  if (typeof record.rid !== "number" || typeof record.version !== "string") {
    throw new Error("the shell answered the update check with an unexpected value");
  }
  return {
    rid: record.rid,
    currentVersion: typeof record.currentVersion === "string" ? record.currentVersion : "",
    version: record.version,
    date: typeof record.date === "string" ? record.date : null,
    body: typeof record.body === "string" ? record.body : null,
    rawJson: record.rawJson,
  };
}

function asDownloadEvent(message: unknown): UpdateDownloadEvent | null {
  if (typeof message !== "object" || message === null) return null;
  const { event, data } = message as { event?: unknown; data?: Record<string, unknown> };
  if (event === "Started") {
    const length = data?.contentLength;
    return { event, data: { contentLength: typeof length === "number" ? length : null } };
  }
  if (event === "Progress") return { event, data: { chunkLength: Number(data?.chunkLength) || 0 } };
  if (event === "Finished") return { event };
  return null;
}

/** Asks the shell's updater for a newer release; null when there is none. */
export async function checkForUpdate(headers: Array<[string, string]>): Promise<UpdateDescription | null> {
  return asUpdateDescription(await requireBridge().invoke("plugin:updater|check", { headers }));
}

/** Downloads and verifies the release; resolves to the resource id of its bytes. */
export async function downloadUpdate(rid: number, onEvent: (event: UpdateDownloadEvent) => void): Promise<number> {
  const shell = requireBridge();
  if (!shell.Channel) throw new Error("the desktop shell has no channels");
  const channel = new shell.Channel((message) => {
    const event = asDownloadEvent(message);
    if (event) onEvent(event);
  });
  return Number(await shell.invoke("plugin:updater|download", { onEvent: channel, rid }));
}

/** Replaces the installed app with the downloaded release. */
export async function installUpdate(updateRid: number, bytesRid: number): Promise<void> {
  await requireBridge().invoke("plugin:updater|install", { updateRid, bytesRid });
}

/** Restarts the app; the promise does not settle when the restart happens. */
export async function restartApp(): Promise<void> {
  await requireBridge().invoke("plugin:process|restart", {});
}

export interface DownloadEnd {
  name: string;
  outcome: "saved" | "cancelled" | "failed";
}

/**
 * Calls back once for the next download of a file with this name: saved, not saved by the user's
 * choice, or failed; resolves to the removal. Outside the shell, nothing ever comes.
 */
export async function onDownloadEnd(name: string, handler: (end: DownloadEnd) => void): Promise<() => void> {
  const shell = bridge();
  if (!shell) return () => {};
  const removals: Array<() => void> = [];
  const stop = () => removals.splice(0).forEach((remove) => remove());
  const nameOf = (payload: unknown) =>
    typeof payload === "object" && payload !== null && typeof (payload as { name?: unknown }).name === "string" ? (payload as { name: string }).name : null;
  try {
    const events = [["download-finished", "saved"], ["download-cancelled", "cancelled"], ["download-failed", "failed"]] as const;
    for (const [event, outcome] of events) {
      removals.push(
        await shell.listen(event, ({ payload }) => {
          if (nameOf(payload) !== name) return;
          stop();
          handler({ name, outcome });
        }),
      );
    }
  } catch (failure) {
    console.warn("[desktop] download listen falhou:", failure);
  }
  return stop;
}
