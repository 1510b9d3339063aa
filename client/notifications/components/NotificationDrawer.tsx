import { X } from "lucide-react";
import { Dialog } from "radix-ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useOverview } from "../../enterprise/useOverview";
import { useNotificationCentre } from "../NotificationCentreProvider";
import { countLabel } from "../notificationText";
import { NotificationList } from "./NotificationRow";
import { PendingInvites } from "./PendingInvites";
import { useNotificationList } from "./useNotificationLists";
import { useNotificationOpener } from "./useNotificationOpener";

type Tab = "inbox" | "archived";
const actionClass = "rounded px-2 py-1 text-xs font-medium text-brand hover:bg-violet-50 disabled:opacity-50 dark:text-violet-300 dark:hover:bg-violet-950";

/** The inbox drawer: slides in from the right over a dimmed backdrop. */
export function NotificationDrawer({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const { t } = useTranslation();
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-[60] bg-black/40" />
        <Dialog.Content aria-describedby={undefined} className="fixed inset-y-0 right-0 z-[60] flex w-full max-w-md flex-col bg-white shadow-xl dark:bg-zinc-950">
          <div className="flex items-center border-b border-zinc-200 px-4 py-3 dark:border-zinc-800">
            <Dialog.Title className="flex-1 text-base font-semibold">{t("text_notification", { defaultValue: "Notifications" })}</Dialog.Title>
            <Dialog.Close aria-label={t("close", { defaultValue: "Fechar" })} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
              <X className="size-4" aria-hidden />
            </Dialog.Close>
          </div>
          {open && <DrawerBody onClose={() => onOpenChange(false)} />}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

function DrawerBody({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  const centre = useNotificationCentre();
  const [tab, setTab] = useState<Tab>("inbox");
  const inbox = useNotificationList("inbox");
  const archived = useNotificationList("archived", tab === "archived");
  const open = useNotificationOpener(onClose);
  const list = tab === "inbox" ? inbox : archived;
  const noInvites = useOverview().merged.pendingInvites.length === 0;

  return (
    <>
      <div role="tablist" className="flex gap-1 border-b border-zinc-200 px-3 dark:border-zinc-800">
        {(["inbox", "archived"] as const).map((name) => (
          <button
            key={name}
            role="tab"
            type="button"
            aria-selected={tab === name}
            onClick={() => setTab(name)}
            className={`-mb-px flex items-center gap-1.5 border-b-2 px-3 py-2 text-sm ${tab === name ? "border-brand font-medium text-brand dark:text-violet-200" : "border-transparent text-zinc-600"}`}
          >
            {t(name, { defaultValue: name === "inbox" ? "Inbox" : "Archived" })}
            {name === "inbox" && centre.unread > 0 && <span className="rounded-full bg-red-500 px-1.5 text-[11px] font-semibold text-white">{countLabel(centre.unread)}</span>}
          </button>
        ))}
      </div>
      <div className="flex justify-end gap-1 px-3 py-1.5">
        {tab === "inbox" ? (
          <>
            {centre.unread > 0 && (
              <button type="button" className={actionClass} onClick={() => void centre.verifyAll()}>
                {t("mark_all_as_read", { defaultValue: "Mark all as read" })}
              </button>
            )}
            <button type="button" className={actionClass} disabled={inbox.items.length === 0} onClick={() => void centre.archiveAll()}>
              {t("archive_all", { defaultValue: "Archive all" })}
            </button>
          </>
        ) : (
          <button type="button" className={actionClass} disabled={archived.items.length === 0} onClick={() => void centre.unarchiveAll()}>
            {t("unarchive_all", { defaultValue: "Unarchive all" })}
          </button>
        )}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">
        <NotificationList
          items={list.items}
          loading={list.loading}
          error={list.error}
          emptyText={
            tab === "inbox"
              ? t("no_notifications_found", { defaultValue: "No notifications found." })
              : t("no_archived_notifications", { defaultValue: "No archived notifications" })
          }
          emptyHint={tab === "inbox" && noInvites ? t("all_set_no_notifications", { defaultValue: "You're all set! For now there are no pending invites or notifications." }) : undefined}
          onOpen={open}
          onRetry={list.retry}
        />
        {tab === "inbox" && <PendingInvites />}
      </div>
    </>
  );
}
