import { useCallback, useMemo, useState, type ReactNode } from "react";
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
export { useNotificationUser };

/** Unread counter and alerts; the alert rules are added with the chat alerts work. */
export function NotificationUserProvider({ children }: { children: ReactNode }) {
  const [notification] = useState<unknown>(null);
  const [unreadCount, setUnreadCount] = useState(0);
  const resetUnreadCount = useCallback(() => setUnreadCount(0), []);
  const decrementUnreadCount = useCallback((by = 1) => setUnreadCount((n) => decrementedUnreadCount(n, by)), []);
  const syncUnreadCount = useCallback((value: unknown) => setUnreadCount(syncedUnreadCount(value)), []);
  const value = useMemo(
    () => ({ notification, unreadCount, resetUnreadCount, decrementUnreadCount, syncUnreadCount }),
    [notification, unreadCount, resetUnreadCount, decrementUnreadCount, syncUnreadCount],
  );
  return <NotificationUserContext.Provider value={value}>{children}</NotificationUserContext.Provider>;
}
