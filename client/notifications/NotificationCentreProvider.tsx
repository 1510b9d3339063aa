import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo, useRef, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useAuth } from "../core/holders/AuthProvider";
import { useEnterpriseContext } from "../core/holders/EnterpriseProvider";
import { useNotificationUser } from "../core/holders/NotificationUserProvider";
import { createHolder } from "../core/holder";
import { useEnterpriseUserEvents, useUserEvents } from "../core/realtime/hooks";
import { notificationKeys, notificationService } from "./notificationService";

export interface NotificationCentre {
  /** Unread notifications of the active enterprise's inbox, as the service last counted them. */
  unread: number;
  /** Ids opened or marked read in this run, hidden from unread counts before the service confirms. */
  opened: ReadonlySet<number>;
  /** The notification is opened: remembered, and marked read half a second later. */
  markOpened: (id: number) => void;
  verify: (id: number) => Promise<boolean>;
  verifyAll: () => Promise<boolean>;
  archive: (id: number) => Promise<boolean>;
  unarchive: (id: number) => Promise<boolean>;
  archiveAll: () => Promise<boolean>;
  unarchiveAll: () => Promise<boolean>;
}

const [NotificationCentreContext, useNotificationCentre] = createHolder<NotificationCentre>(
  "useNotificationCentre must be used within a NotificationCentreProvider",
);
export { useNotificationCentre };

const VERIFY_DELAY_MS = 500;

/**
 * The notification centre's state and operations. It lives as long as the frame, so a mark or
 * an archive started from the bell's popover finishes (and refreshes the lists) after the
 * popover has closed.
 */
export function NotificationCentreProvider({ children }: { children: ReactNode }) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const { decrementUnreadCount, resetUnreadCount } = useNotificationUser();
  const [opened, setOpened] = useState<ReadonlySet<number>>(() => new Set());
  const openedRef = useRef(opened);
  openedRef.current = opened;
  const enterpriseUuid = enterprise?.uuid ?? null;

  const inbox = useQuery({
    queryKey: notificationKeys.list(enterpriseUuid, "inbox"),
    queryFn: () => notificationService.getAll("inbox", enterpriseUuid),
    enabled: user !== null && enterpriseUuid !== null,
  });

  const refresh = useCallback(() => queryClient.invalidateQueries({ queryKey: notificationKeys.all }), [queryClient]);

  // New notifications refresh every list; the red dot follows. Invitations have their own event.
  useEnterpriseUserEvents(enterprise?.id, user?.id, { "notification.received": () => void refresh() });
  useUserEvents(user?.id, { "user.invite.received": () => void refresh() });

  const remember = useCallback(
    (id: number) => {
      if (openedRef.current.has(id)) return false;
      setOpened((current) => new Set(current).add(id));
      decrementUnreadCount();
      return true;
    },
    [decrementUnreadCount],
  );

  const run = useCallback(
    async (operation: () => Promise<unknown>, failure: string, log: string): Promise<boolean> => {
      try {
        await operation();
        await refresh();
        return true;
      } catch (error) {
        console.error(log, error);
        toast.error(failure);
        return false;
      }
    },
    [refresh],
  );

  const verify = useCallback(
    async (id: number) => {
      remember(id);
      return run(() => notificationService.verify(id), t("notifications_mark_read_error", { defaultValue: "Erro ao marcar como lida" }), "[Notifications] Erro ao marcar individual:");
    },
    [remember, run, t],
  );

  const markOpened = useCallback(
    (id: number) => {
      remember(id);
      setTimeout(() => void run(() => notificationService.verify(id), t("notifications_mark_read_error", { defaultValue: "Erro ao marcar como lida" }), "[Notifications] Erro ao marcar individual:"), VERIFY_DELAY_MS);
    },
    [remember, run, t],
  );

  const verifyAll = useCallback(async () => {
    const done = await run(() => notificationService.verifyAll(), t("notifications_mark_all_error", { defaultValue: "Erro ao marcar todas como lidas" }), "[Notifications] Erro ao marcar todas:");
    if (done) {
      resetUnreadCount();
      setOpened(new Set());
    }
    return done;
  }, [resetUnreadCount, run, t]);

  const changeFailed = t("notifications_change_error", { defaultValue: "Não foi possível atualizar a notificação" });
  const archive = useCallback((id: number) => run(() => notificationService.archive(id), changeFailed, "[Notifications] Erro ao arquivar:"), [changeFailed, run]);
  const unarchive = useCallback((id: number) => run(() => notificationService.unarchive(id), changeFailed, "[Notifications] Erro ao desarquivar:"), [changeFailed, run]);
  const archiveAll = useCallback(() => run(() => notificationService.archiveAll(), changeFailed, "[Notifications] Erro ao arquivar todas:"), [changeFailed, run]);
  const unarchiveAll = useCallback(() => run(() => notificationService.unarchiveAll(), changeFailed, "[Notifications] Erro ao desarquivar todas:"), [changeFailed, run]);

  const unread = inbox.data ? Math.max(0, inbox.data.unread - inbox.data.items.filter((n) => !n.verified && opened.has(n.id)).length) : 0;

  const value = useMemo<NotificationCentre>(
    () => ({ unread, opened, markOpened, verify, verifyAll, archive, unarchive, archiveAll, unarchiveAll }),
    [unread, opened, markOpened, verify, verifyAll, archive, unarchive, archiveAll, unarchiveAll],
  );
  return <NotificationCentreContext.Provider value={value}>{children}</NotificationCentreContext.Provider>;
}
