import {
  isDesktop,
  isNotificationPermitted,
  requestNotificationPermission,
  sendChatNotification,
  sendPlainNotification,
} from "../../core/desktop/desktop";
import appIcon from "../../assets/app-icon.png";

/**
 * Native notifications inside the desktop shell, web notifications in a browser. The shell's
 * permission is asked once after sign-in and again whenever it is still unknown.
 */

const SHELL_TAG = "[ShellNotif]";

export interface RaisedNotification {
  title: string;
  body: string;
  route?: string | null;
  /** Groups a chat's notifications together. */
  threadId?: string;
}

type Permission = "unknown" | "granted" | "refused";

export function notificationIdentifier(now = Date.now(), random = Math.random): string {
  let suffix = "";
  while (suffix.length < 6) suffix += Math.floor(random() * 36).toString(36);
  return `zibo-${now}-${suffix}`;
}

export interface Notifier {
  /** Asks for the permission after sign-in (the caller asks once per user). */
  askPermission(): Promise<void>;
  raise(notification: RaisedNotification): Promise<void>;
}

export function createNotifier(openRoute: (route: string) => void): Notifier {
  let permission: Permission = "unknown";

  // A shell whose notification service has not answered yet says "prompt": still unknown, so the
  // next notification asks again rather than taking a slow service for a refusal.
  const askShell = async (): Promise<Permission> => {
    try {
      if ((await isNotificationPermitted()) === true) return "granted";
      const state = await requestNotificationPermission();
      return state === "granted" ? "granted" : state === "denied" ? "refused" : "unknown";
    } catch (failure) {
      console.error(SHELL_TAG, "Erro ao solicitar permissão:", failure);
      return "refused";
    }
  };

  const raiseInShell = async ({ title, body, route, threadId }: RaisedNotification) => {
    try {
      if (permission === "unknown") permission = await askShell();
      if (permission === "refused") {
        console.warn(SHELL_TAG, "Permissão negada.");
        return;
      }
      if (route) {
        const posted = await sendChatNotification({ title, body, route, identifier: notificationIdentifier(), threadId: threadId ?? "" });
        if (posted) return;
      }
      await sendPlainNotification(title, body);
    } catch (failure) {
      console.error(SHELL_TAG, "Erro fatal:", failure);
    }
  };

  const showInBrowser = ({ title, body, route }: RaisedNotification) => {
    const shown = new Notification(title, { body, icon: appIcon });
    if (!route) return;
    shown.onclick = () => {
      window.focus();
      openRoute(route);
      shown.close();
    };
  };

  const raiseInBrowser = async (notification: RaisedNotification) => {
    if (typeof Notification === "undefined") return;
    try {
      if (Notification.permission === "granted") return showInBrowser(notification);
      if (Notification.permission === "default" && (await Notification.requestPermission()) === "granted") {
        return showInBrowser(notification);
      }
      console.warn("[Notification] Permissão negada. Status atual:", Notification.permission);
    } catch (failure) {
      console.warn("[Notification] Erro ao mostrar notificação:", failure);
    }
  };

  return {
    async askPermission() {
      if (isDesktop()) {
        permission = await askShell();
        return;
      }
      if (typeof Notification === "undefined" || Notification.permission !== "default") return;
      try {
        await Notification.requestPermission();
      } catch (failure) {
        console.error("[Browser Notification] Erro ao solicitar permissão:", failure);
      }
    },
    raise(notification) {
      return isDesktop() ? raiseInShell(notification) : raiseInBrowser(notification);
    },
  };
}
