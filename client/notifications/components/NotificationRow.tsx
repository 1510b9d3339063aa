import { Archive, ArchiveRestore, AtSign, Bell, Building2, Check, ExternalLink, MessageCircle, MoreHorizontal, ShieldCheck, type LucideIcon } from "lucide-react";
import { DropdownMenu } from "radix-ui";
import { useTranslation } from "react-i18next";
import { useNotificationCentre } from "../NotificationCentreProvider";
import { canOpenFromMenu, notificationKind } from "../notificationTarget";
import { kindColours, notificationDate, notificationTexts } from "../notificationText";
import type { NotificationRecord } from "../records";

const KIND_ICONS: Record<string, LucideIcon> = {
  chat: MessageCircle,
  message_received: MessageCircle,
  chat_mention: AtSign,
  card_mention: AtSign,
  comment_mention: AtSign,
  note_mention: AtSign,
  enterprise: Building2,
  enterprise_invite: Building2,
  role_changed: ShieldCheck,
};

const itemClass =
  "flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-zinc-100 dark:data-[highlighted]:bg-zinc-800";

interface NotificationRowProps {
  notification: NotificationRecord;
  onOpen: (notification: NotificationRecord) => void;
}

/** One notification: kind icon, unread dot, title, message, date and its menu. */
export function NotificationRow({ notification, onOpen }: NotificationRowProps) {
  const { t, i18n } = useTranslation();
  const centre = useNotificationCentre();
  const { title, message } = notificationTexts(notification, t);
  const Icon = KIND_ICONS[notificationKind(notification)] ?? Bell;
  const unread = !notification.verified && !centre.opened.has(notification.id);

  return (
    <li data-testid="notification-row" data-unread={unread} className="group flex items-start gap-3 rounded-md px-2 py-2 hover:bg-zinc-50 dark:hover:bg-zinc-900">
      <span className="mt-0.5 flex size-8 shrink-0 items-center justify-center rounded-full" style={kindColours(notification)}>
        <Icon className="size-4" aria-hidden />
      </span>
      <button type="button" onClick={() => onOpen(notification)} className="min-w-0 flex-1 text-left">
        <span className="flex items-center gap-1.5">
          {unread && <span className="size-2 shrink-0 rounded-full bg-red-500" aria-label={t("unread", { defaultValue: "Não lida" })} />}
          <span className={`truncate text-sm ${unread ? "font-semibold" : ""}`}>{title}</span>
        </span>
        {message && <span className="line-clamp-2 text-xs text-zinc-600 dark:text-zinc-400">{message}</span>}
        <span className="text-[11px] text-zinc-400">{notificationDate(notification.created_at, i18n.language)}</span>
      </button>
      <DropdownMenu.Root>
        <DropdownMenu.Trigger aria-label={t("notification_actions", { defaultValue: "Ações da notificação" })} className="rounded p-1 text-zinc-500 hover:bg-zinc-100 dark:hover:bg-zinc-800">
          <MoreHorizontal className="size-4" aria-hidden />
        </DropdownMenu.Trigger>
        <DropdownMenu.Portal>
          <DropdownMenu.Content align="end" className="z-[70] min-w-44 rounded-md border border-zinc-200 bg-white p-1 shadow-md dark:border-zinc-800 dark:bg-zinc-900">
            {canOpenFromMenu(notification) && (
              <DropdownMenu.Item className={itemClass} onSelect={() => onOpen(notification)}>
                <ExternalLink className="size-4" aria-hidden />
                {t("open", { defaultValue: "Open" })}
              </DropdownMenu.Item>
            )}
            {unread && (
              <DropdownMenu.Item className={itemClass} onSelect={() => void centre.verify(notification.id)}>
                <Check className="size-4" aria-hidden />
                {t("mark_as_read", { defaultValue: "Mark as read" })}
              </DropdownMenu.Item>
            )}
            {notification.archived ? (
              <DropdownMenu.Item className={itemClass} onSelect={() => void centre.unarchive(notification.id)}>
                <ArchiveRestore className="size-4" aria-hidden />
                {t("unarchive", { defaultValue: "Unarchive" })}
              </DropdownMenu.Item>
            ) : (
              <DropdownMenu.Item className={itemClass} onSelect={() => void centre.archive(notification.id)}>
                <Archive className="size-4" aria-hidden />
                {t("archive", { defaultValue: "Archive" })}
              </DropdownMenu.Item>
            )}
          </DropdownMenu.Content>
        </DropdownMenu.Portal>
      </DropdownMenu.Root>
    </li>
  );
}

interface NotificationListProps {
  items: readonly NotificationRecord[];
  loading: boolean;
  error: boolean;
  emptyText: string;
  /** A second line under the empty text. */
  emptyHint?: string;
  onOpen: (notification: NotificationRecord) => void;
  onRetry: () => void;
}

/** A list with its loading placeholders, error with retry, and empty text. */
export function NotificationList({ items, loading, error, emptyText, emptyHint, onOpen, onRetry }: NotificationListProps) {
  const { t } = useTranslation();
  if (loading)
    return (
      <ul aria-busy className="flex flex-col gap-2 p-2">
        {[0, 1, 2].map((i) => (
          <li key={i} className="h-12 animate-pulse rounded-md bg-zinc-100 dark:bg-zinc-800" />
        ))}
      </ul>
    );
  if (error)
    return (
      <div role="alert" className="flex flex-col items-center gap-2 p-6 text-sm text-zinc-600">
        <p>{t("notifications_load_error", { defaultValue: "Não foi possível carregar as notificações." })}</p>
        <button type="button" onClick={onRetry} className="rounded-md border border-zinc-300 px-3 py-1 hover:bg-zinc-50 dark:border-zinc-700">
          {t("try_again", { defaultValue: "Tentar novamente" })}
        </button>
      </div>
    );
  if (items.length === 0)
    return (
      <div className="p-6 text-center text-sm text-zinc-500">
        <p>{emptyText}</p>
        {emptyHint && <p className="mt-1 text-xs">{emptyHint}</p>}
      </div>
    );
  return (
    <ul className="flex flex-col gap-0.5 p-1" data-testid="notification-list">
      {items.map((notification) => (
        <NotificationRow key={notification.id} notification={notification} onOpen={onOpen} />
      ))}
    </ul>
  );
}
