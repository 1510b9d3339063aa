import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import { useLocation, useNavigate } from "react-router";
import { toast } from "sonner";
import { bringWindowForward, isDesktop, onChatNotificationClicked, setDockBadge } from "../../core/desktop/desktop";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { useEnterpriseUserEvents, useUserEvents } from "../../core/realtime/hooks";
import { enterpriseKeys } from "../../enterprise/enterpriseService";
import { useChatListQuery } from "../chatQueries";
import { useChat } from "../registry/ChatProvider";
import { createAlertSound, type AlertSound } from "./alertSound";
import { createAlertRaiser, type AlertPorts } from "./alertRaiser";
import { isInAppRoute, type Membership } from "./chatAlert";
import { dockLabelOf } from "./dockLabel";
import { createNotifier } from "./notifier";
import { createTitleFlasher, type TitleFlasher } from "./titleFlash";

/** What the alerts change in the alert holder around them. */
export interface AlertCounter {
  countAlert: () => void;
  syncUnreadCount: (value: unknown) => void;
  setNotification: (notification: Record<string, unknown>) => void;
}

/** The window title's flashing, alive as long as the holder; reads the counter when it flashes. */
export function useTitleFlasher(unreadCount: number): TitleFlasher {
  const count = useRef(unreadCount);
  count.current = unreadCount;
  const flasher = useMemo(() => createTitleFlasher(document, () => count.current), []);
  useEffect(() => () => flasher.dispose(), [flasher]);
  useEffect(() => {
    if (unreadCount === 0) flasher.stop();
    else flasher.restore();
  }, [unreadCount, flasher]);
  return flasher;
}

function membershipsIn(lists: ReadonlyArray<readonly [unknown, unknown]>): Membership[] {
  const found: Membership[] = [];
  for (const [, list] of lists) {
    if (!Array.isArray(list)) continue;
    for (const entry of list as Array<{ enterprise?: { id?: unknown; uuid?: unknown } | null }>) {
      const { id, uuid } = entry?.enterprise ?? {};
      if (typeof id === "number" && typeof uuid === "string") found.push({ id, uuid });
    }
  }
  return found;
}

/** Opens a clicked notification's route, after bringing the window forward. */
async function openFromNotification(route: string, navigate: (route: string) => void): Promise<void> {
  try {
    await bringWindowForward();
  } catch (failure) {
    console.error("[ChatNotif] Erro ao focar janela:", failure);
  }
  if (isInAppRoute(route)) navigate(route);
  else console.warn("[ChatNotif] rota recusada:", route);
}

/**
 * The signed-in user's alerts: new chat messages, notifications and invitations raise a sound,
 * a native (or web) notification, the flashing title and the counter; the dock label follows the
 * registry's unread counts.
 */
export function useChatAlerts(counter: AlertCounter, flasher: TitleFlasher): void {
  const { isAuthenticated, user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const registry = useChat();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const location = useLocation();
  const { t } = useTranslation();
  const userId = isAuthenticated && user?.id !== undefined && user?.id !== null ? String(user.id) : null;
  const enterpriseId = userId !== null ? (enterprise?.id ?? null) : null;

  const latest = useRef({ counter, registry, enterprise, location, navigate, t });
  latest.current = { counter, registry, enterprise, location, navigate, t };

  const sound = useRef<AlertSound | null>(null);
  const notifier = useMemo(() => createNotifier((route) => latest.current.navigate(route)), []);

  // Once per signed-in user: the sound is loaded and the permission asked. Signing out clears
  // the counter (which stops the flashing).
  useEffect(() => {
    if (userId === null) {
      latest.current.counter.syncUnreadCount(0);
      return;
    }
    sound.current ??= createAlertSound();
    void notifier.askPermission();
  }, [userId, notifier]);

  const raiser = useMemo(() => {
    const ports: AlertPorts = {
      currentPath: () => latest.current.location.pathname,
      windowFocused: () => document.hasFocus(),
      documentVisible: () => document.visibilityState === "visible",
      chatOf: (chatId) => latest.current.registry.chats[chatId],
      memberships: () => membershipsIn(queryClient.getQueriesData({ queryKey: ["enterprises"] })),
      activeEnterpriseUuid: () => latest.current.enterprise?.uuid ?? null,
      updateChat: (message) =>
        latest.current.registry.updateChat({
          id: message.chatId,
          ...(message.unreadMessages !== undefined ? { unread_messages: message.unreadMessages } : {}),
          ...(message.lastMessage ? { last_message: message.lastMessage } : {}),
          ...(message.enterpriseUuid ? { enterprise_uuid: message.enterpriseUuid } : {}),
          ...(message.enterpriseId !== null ? { enterprise_id: message.enterpriseId } : {}),
        }),
      setChatUnread: (chatId, unread) => latest.current.registry.updateChat({ id: chatId, unread_messages: unread }),
      playSound: () => sound.current?.play(),
      notify: (notification) => void notifier.raise(notification),
      countAlert: () => latest.current.counter.countAlert(),
      syncUnreadCount: (total) => latest.current.counter.syncUnreadCount(total),
      startFlashing: () => flasher.start(latest.current.location.pathname),
      setNotification: (notification) => latest.current.counter.setNotification(notification),
      refreshNotifications: () => void queryClient.invalidateQueries({ queryKey: ["notifications"] }),
      showToast: ({ title, description, action }) =>
        toast.info(title, {
          description,
          ...(action ? { action: { label: action.label, onClick: () => latest.current.navigate(action.route) } } : {}),
        }),
      rememberInvitation: () => void queryClient.invalidateQueries({ queryKey: enterpriseKeys.overview }),
      invitationTexts: (name, sender) => ({
        title: latest.current.t("notifications.enterprise_invite.title", { defaultValue: "New enterprise invitation" }),
        body: latest.current.t("notifications.enterprise_invite.message", {
          name,
          sender,
          defaultValue: "{{sender}} invited you to join {{name}}",
        }),
      }),
    };
    return createAlertRaiser(ports);
  }, [notifier, flasher, queryClient]);

  useUserEvents(userId, {
    "chat.message.received": (payload) => raiser.messageReceived(payload),
    "chat.user.readed": (payload) => raiser.chatRead(payload),
    "user.invite.received": (payload) => raiser.inviteReceived(payload),
  });
  useEnterpriseUserEvents(enterpriseId, userId, { "notification.received": (payload) => raiser.notificationReceived(payload) });

  // The chat list's total is the service's own count.
  const listTotal = useChatListQuery(enterpriseId).data?.total_unread_messages;
  useEffect(() => {
    if (listTotal !== undefined) latest.current.counter.syncUnreadCount(listTotal);
  }, [listTotal]);

  // A click on a native notification opens its route, from sign-in on.
  useEffect(() => {
    if (userId === null || !isDesktop()) return;
    let removal: (() => void) | null = null;
    let ended = false;
    void onChatNotificationClicked((route) => void openFromNotification(route, (to) => latest.current.navigate(to))).then((remove) => {
      if (ended) remove();
      else removal = remove;
    });
    return () => {
      ended = true;
      removal?.();
    };
  }, [userId]);

  // The dock label follows the registry; signing out clears it.
  const label = userId === null ? null : dockLabelOf(registry.chats);
  useEffect(() => {
    if (isDesktop()) void setDockBadge(label);
  }, [label]);
}
