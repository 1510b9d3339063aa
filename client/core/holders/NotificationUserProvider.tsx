import { useCallback, useMemo, useState, type ReactNode } from "react";
import { useChatAlerts, useTitleFlasher } from "../../chat/alerts/useChatAlerts";
import { createHolder } from "../holder";
import { decrementedUnreadCount, syncedUnreadCount } from "./unreadCount";

export interface NotificationUser {
  /** The payload of the last notification that arrived, for the notification centre. */
  notification: unknown;
  unreadCount: number;
  resetUnreadCount: () => void;
  decrementUnreadCount: (by?: number) => void;
  syncUnreadCount: (value: unknown) => void;
}

const [NotificationUserContext, useNotificationUser] = createHolder<NotificationUser>(
  "useNotificationUser must be used within a NotificationUserProvider",
);
export { useNotificationUser, NotificationUserContext };

/** The alert counter behind the bell and the flashing title, and the alerts that move it. */
export function NotificationUserProvider({ children }: { children: ReactNode }) {
  const [notification, setNotification] = useState<unknown>(null);
  const [unreadCount, setUnreadCount] = useState(0);
  const flasher = useTitleFlasher(unreadCount);
  const resetUnreadCount = useCallback(() => {
    setUnreadCount(0);
    flasher.stop();
  }, [flasher]);
  const decrementUnreadCount = useCallback((by = 1) => setUnreadCount((n) => decrementedUnreadCount(n, by)), []);
  const syncUnreadCount = useCallback((value: unknown) => setUnreadCount(syncedUnreadCount(value)), []);
  const countAlert = useCallback(() => setUnreadCount((n) => n + 1), []);
  const counter = useMemo(() => ({ countAlert, syncUnreadCount, setNotification }), [countAlert, syncUnreadCount]);
  useChatAlerts(counter, flasher);

  const value = useMemo(
    () => ({ notification, unreadCount, resetUnreadCount, decrementUnreadCount, syncUnreadCount }),
    [notification, unreadCount, resetUnreadCount, decrementUnreadCount, syncUnreadCount],
  );
  return <NotificationUserContext.Provider value={value}>{children}</NotificationUserContext.Provider>;
}
