import type { NotificationRecord } from "./records";

/** Where opening a notification leads: an in-app path, or a card opened over the current page. */
export type NotificationTarget = { kind: "path"; path: string } | { kind: "card"; card: string } | null;

/**
 * Routes that notifications carry are followed through the router, so only in-app paths pass:
 * one leading "/", no second "/" or "\" after it (which a browser reads as another host), and
 * no control characters.
 */
export function isInAppPath(value: unknown): value is string {
  return (
    typeof value === "string" &&
    value.length <= 2048 &&
    /^\/(?![/\\])/.test(value) &&
    !value.includes("\\") &&
    // eslint-disable-next-line no-control-regex
    !/[\u0000-\u001f\u007f]/.test(value)
  );
}

const segment = (value: string | number) => encodeURIComponent(String(value));

/** The kind that picks texts and colours: `context.type`, else `notification_type`. */
export function notificationKind(notification: NotificationRecord): string {
  return (notification.context.type ?? notification.notification_type ?? "").trim();
}

export function isInvitation(notification: NotificationRecord): boolean {
  const type = notification.notification_type;
  return notification.is_invite === true || type === "enterprise_invite" || type === "invite";
}

interface Enterprises {
  /** The active enterprise's uuid. */
  active: string | null;
  /** The user's enterprises, to find a notification's own by id. */
  memberships: ReadonlyArray<{ id: number; uuid: string }>;
}

/** The notification's enterprise: its `enterprise_id` among the user's enterprises, else the active one. */
export function notificationEnterprise(notification: NotificationRecord, enterprises: Enterprises): string | null {
  const own = enterprises.memberships.find((entry) => entry.id === notification.enterprise_id);
  return own?.uuid ?? enterprises.active;
}

export function notificationTarget(notification: NotificationRecord, enterprises: Enterprises): NotificationTarget {
  if (isInvitation(notification)) return { kind: "path", path: "/manage-enterprises" };
  const enterprise = notificationEnterprise(notification, enterprises);
  const type = notification.notification_type;
  if (enterprise && type === "card") {
    const card = notification.card?.uuid ?? notification.card?.id ?? notification.card_id;
    if (card !== undefined && card !== null) {
      if (enterprise === enterprises.active) return { kind: "card", card: String(card) };
      const environment = notification.environment?.uuid;
      return {
        kind: "path",
        path: environment
          ? `/c/${segment(enterprise)}/e/${segment(environment)}/k?open_task=${segment(card)}`
          : `/c/${segment(enterprise)}`,
      };
    }
  }
  if (enterprise && type === "environment" && notification.environment?.uuid)
    return { kind: "path", path: `/c/${segment(enterprise)}/e/${segment(notification.environment.uuid)}/k` };
  if (enterprise && type === "chat") {
    const chat = notification.chat_id;
    return { kind: "path", path: chat !== undefined && chat !== null ? `/c/${segment(enterprise)}/chat/${segment(chat)}` : `/c/${segment(enterprise)}/chat` };
  }
  const route = notification.context.route;
  return isInAppPath(route) ? { kind: "path", path: route } : null;
}

/** Enterprise notices and invitations have nothing to open from the row menus. */
export function canOpenFromMenu(notification: NotificationRecord): boolean {
  const type = notification.notification_type;
  return type !== "enterprise" && type !== "enterprise_invite";
}
