import { Filter } from "lucide-react";
import { DropdownMenu } from "radix-ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useNotificationCentre } from "../NotificationCentreProvider";
import { countLabel } from "../notificationText";
import { NotificationList } from "./NotificationRow";
import { useNotificationList } from "./useNotificationLists";
import { useNotificationOpener } from "./useNotificationOpener";

type PopoverFilter = "all" | "unread" | "archived";
const POPOVER_ROWS = 8;

const actionClass = "rounded px-2 py-1 text-xs font-medium text-brand hover:bg-violet-50 disabled:opacity-50 dark:text-violet-300 dark:hover:bg-violet-950";
const itemClass = "cursor-pointer rounded px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-zinc-100 dark:data-[highlighted]:bg-zinc-800";

/** The bell's popover: the newest notifications, a filter and the bulk actions. */
export function NotificationPopoverContent({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  const centre = useNotificationCentre();
  const [filter, setFilter] = useState<PopoverFilter>("all");
  const inbox = useNotificationList("inbox");
  const archived = useNotificationList("archived", filter === "archived");
  const open = useNotificationOpener(onClose);
  const source = filter === "archived" ? archived : inbox;
  const unreadItems = inbox.items.filter((n) => !n.verified && !centre.opened.has(n.id));
  const shown = (filter === "unread" ? unreadItems : source.items).slice(0, POPOVER_ROWS);
  const heading = { all: t("inbox", { defaultValue: "Inbox" }), unread: t("unread", { defaultValue: "Não lidas" }), archived: t("archived", { defaultValue: "Archived" }) }[filter];

  return (
    <div className="flex max-h-[70vh] w-96 flex-col">
      <div className="flex items-center gap-2 border-b border-zinc-200 px-3 py-2 dark:border-zinc-800">
        <h2 className="text-sm font-semibold">{heading}</h2>
        {filter !== "archived" && centre.unread > 0 && (
          <span className="rounded-full bg-red-500 px-1.5 text-[11px] font-semibold text-white">{countLabel(centre.unread)}</span>
        )}
        <span className="flex-1" />
        <DropdownMenu.Root>
          <DropdownMenu.Trigger aria-label={t("filter_notifications", { defaultValue: "Filtrar notificações" })} title={t("filter_notifications", { defaultValue: "Filtrar notificações" })} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
            <Filter className="size-4" aria-hidden />
          </DropdownMenu.Trigger>
          <DropdownMenu.Portal>
            <DropdownMenu.Content align="end" className="z-[70] min-w-44 rounded-md border border-zinc-200 bg-white p-1 shadow-md dark:border-zinc-800 dark:bg-zinc-900">
              <DropdownMenu.Label className="px-2 py-1 text-xs text-zinc-500">{t("filter", { defaultValue: "Filtrar" })}</DropdownMenu.Label>
              <DropdownMenu.RadioGroup value={filter} onValueChange={(value) => setFilter(value as PopoverFilter)}>
                <DropdownMenu.RadioItem value="all" className={itemClass}>{t("read_and_unread", { defaultValue: "Lidas e não lidas" })}</DropdownMenu.RadioItem>
                <DropdownMenu.RadioItem value="unread" className={itemClass}>{t("unread", { defaultValue: "Não lidas" })}</DropdownMenu.RadioItem>
                <DropdownMenu.RadioItem value="archived" className={itemClass}>{t("archived", { defaultValue: "Archived" })}</DropdownMenu.RadioItem>
              </DropdownMenu.RadioGroup>
            </DropdownMenu.Content>
          </DropdownMenu.Portal>
        </DropdownMenu.Root>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">
        <NotificationList
          items={shown}
          loading={source.loading}
          error={source.error}
          emptyText={t("no_notifications_found", { defaultValue: "No notifications found." })}
          onOpen={open}
          onRetry={source.retry}
        />
      </div>
      <div className="flex items-center justify-end gap-1 border-t border-zinc-200 px-2 py-1.5 dark:border-zinc-800">
        {filter !== "archived" && unreadItems.length > 0 && (
          <button type="button" className={actionClass} onClick={() => void centre.verifyAll()}>
            {t("mark_all_as_read", { defaultValue: "Mark all as read" })}
          </button>
        )}
        {filter !== "archived" && source.items.length > 0 && (
          <button type="button" className={actionClass} onClick={() => void centre.archiveAll()}>
            {t("archive_all", { defaultValue: "Archive all" })}
          </button>
        )}
      </div>
    </div>
  );
}
