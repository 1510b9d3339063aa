import type { ChatSummary } from "../chatRecords";
import { idOf } from "../registry/chatEvents";
import {
  alertTextsOf,
  chatRouteOf,
  dataOf,
  enterpriseUuidOf,
  isInAppRoute,
  receivedMessageOf,
  showsRoute,
  type Membership,
  type ReceivedMessage,
} from "./chatAlert";
import type { RaisedNotification } from "./notifier";
import { createRecentMessages, type RecentMessages } from "./recentMessages";

/**
 * The alert decision: what a new message, a notification or an invitation raises. Everything it
 * acts on comes in through the ports, read at the moment of each event, so it always sees the
 * latest state of the window and the registry.
 */

export interface AlertPorts {
  currentPath(): string;
  windowFocused(): boolean;
  documentVisible(): boolean;
  chatOf(chatId: string): ChatSummary | undefined;
  memberships(): readonly Membership[];
  activeEnterpriseUuid(): string | null;
  /** Updates the registry's chat (which takes only the active enterprise's chats). */
  updateChat(message: ReceivedMessage): void;
  setChatUnread(chatId: string, unread: number): void;
  playSound(): void;
  notify(notification: RaisedNotification): void;
  countAlert(): void;
  syncUnreadCount(total: unknown): void;
  startFlashing(): void;
  setNotification(notification: Record<string, unknown>): void;
  refreshNotifications(): void;
  showToast(toast: AlertToast): void;
  rememberInvitation(invitation: Record<string, unknown>): void;
  invitationTexts(enterpriseName: string, senderName: string): { title: string; body: string };
}

export interface AlertToast {
  title: string;
  description: string;
  /** A button that opens a route of the app. */
  action?: { label: string; route: string };
}

export const INVITATIONS_ROUTE = "/manage-enterprises";

export interface AlertRaiser {
  messageReceived(payload: unknown): void;
  notificationReceived(payload: unknown): void;
  inviteReceived(payload: unknown): void;
  chatRead(payload: unknown): void;
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" && value !== "" ? value : fallback;
}

/** A route given by the service is followed only inside the app; anything else is dropped. */
export function checkedRoute(route: unknown): string | null {
  if (route === undefined || route === null || route === "") return null;
  if (isInAppRoute(route)) return route;
  console.warn("[Notification] rota recusada:", route);
  return null;
}

export function createAlertRaiser(ports: AlertPorts, recent: RecentMessages = createRecentMessages()): AlertRaiser {
  const raise = (notification: RaisedNotification) => {
    ports.notify(notification);
    ports.startFlashing();
  };

  return {
    messageReceived(payload) {
      const message = receivedMessageOf(payload);
      if (!message) return;
      ports.updateChat(message);

      const route = chatRouteOf(enterpriseUuidOf(message, ports.memberships(), ports.activeEnterpriseUuid()), message.chatId);
      const looking = route !== null && showsRoute(ports.currentPath(), route) && ports.windowFocused() && ports.documentVisible();
      if (looking) return;
      // The same message on a second channel is not a second alert.
      if (message.messageId !== null && !recent.firstSighting(`sound:${message.messageId}`)) return;

      ports.playSound();
      // A notification of the same message may have come first and announced it already.
      if (message.messageId === null || recent.firstSighting(`alert:${message.messageId}`)) {
        ports.countAlert();
        ports.notify({ ...alertTextsOf(message, ports.chatOf(message.chatId)), route, threadId: message.chatId });
      }
      ports.startFlashing();
    },

    notificationReceived(payload) {
      const data = dataOf(payload);
      if (!data) return;
      // A new current notification also refreshes the notification lists.
      ports.setNotification(data);
      const context = data.context !== null && typeof data.context === "object" && !Array.isArray(data.context) ? (data.context as Record<string, unknown>) : {};
      const title = textOr(context.title, "Notificação");
      const message = textOr(context.message, "");
      ports.showToast({ title, description: message });
      // A notification about a message the chat alert already announced adds nothing more.
      const messageId = idOf(context.message_id);
      if (messageId !== null && !recent.firstSighting(`alert:${messageId}`)) return;
      ports.countAlert();
      raise({ title, body: message, route: checkedRoute(context.route) });
    },

    inviteReceived(payload) {
      const invitation = dataOf(payload);
      if (!invitation) return;
      ports.rememberInvitation(invitation);
      const texts = ports.invitationTexts(textOr(invitation.enterprise_name, "Empresa"), textOr(invitation.sender_name, "Alguém"));
      ports.showToast({ title: texts.title, description: texts.body, action: { label: "Ver convites", route: INVITATIONS_ROUTE } });
      raise({ ...texts, route: INVITATIONS_ROUTE });
      ports.countAlert();
    },

    chatRead(payload) {
      const data = dataOf(payload);
      const chatId = data ? idOf(data.chat_id) : null;
      if (!data || chatId === null) return;
      // The event comes on this user's own channel, so its counts are this user's.
      const unread = data.unread_messages;
      if (typeof unread === "number" && Number.isFinite(unread)) ports.setChatUnread(chatId, unread);
      ports.syncUnreadCount(data.total_unread_messages);
      ports.refreshNotifications();
    },
  };
}
