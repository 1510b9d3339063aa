import { Bell } from "lucide-react";
import { Popover } from "radix-ui";
import { lazy, Suspense, useState } from "react";
import { useTranslation } from "react-i18next";
import { useNotificationUser } from "../../core/holders/NotificationUserProvider";
import { useNotificationCentre } from "../NotificationCentreProvider";

const NotificationPopoverContent = lazy(() => import("./NotificationPopover").then((m) => ({ default: m.NotificationPopoverContent })));
const NotificationDrawer = lazy(() => import("./NotificationDrawer").then((m) => ({ default: m.NotificationDrawer })));

/** The bell with its red dot: a popover in the expanded navigation, the drawer in the compact header. */
export function NotificationBell({ variant, className }: { variant: "popover" | "drawer"; className?: string }) {
  const { t } = useTranslation();
  const { unreadCount } = useNotificationUser();
  const { unread } = useNotificationCentre();
  const [open, setOpen] = useState(false);
  const hasNews = unreadCount > 0 || unread > 0;
  const label = t("text_notification", { defaultValue: "Notifications" });

  const bell = (
    <button type="button" aria-label={label} title={label} data-testid="notification-bell" data-unread={hasNews} onClick={variant === "drawer" ? () => setOpen(true) : undefined} className={`relative ${className ?? ""}`}>
      <Bell className="size-4" aria-hidden />
      {hasNews && <span data-testid="notification-dot" className="absolute right-0.5 top-0.5 size-2 rounded-full bg-red-500 ring-2 ring-white dark:ring-zinc-950" />}
    </button>
  );

  if (variant === "drawer")
    return (
      <>
        {bell}
        {open && (
          <Suspense fallback={null}>
            <NotificationDrawer open={open} onOpenChange={setOpen} />
          </Suspense>
        )}
      </>
    );

  return (
    <Popover.Root open={open} onOpenChange={setOpen}>
      <Popover.Trigger asChild>{bell}</Popover.Trigger>
      <Popover.Portal>
        <Popover.Content align="start" sideOffset={6} aria-label={label} className="z-[60] rounded-md border border-zinc-200 bg-white shadow-lg dark:border-zinc-800 dark:bg-zinc-900">
          <Suspense fallback={<div className="h-24 w-96" />}>
            <NotificationPopoverContent onClose={() => setOpen(false)} />
          </Suspense>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
