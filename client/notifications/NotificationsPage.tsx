import { useInfiniteQuery } from "@tanstack/react-query";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { usePageTitle } from "../core/frame/pageTitle";
import { useEnterpriseContext } from "../core/holders/EnterpriseProvider";
import { NotificationList } from "./components/NotificationRow";
import { PendingInvites } from "./components/PendingInvites";
import { useNotificationOpener } from "./components/useNotificationOpener";
import { useNotificationCentre } from "./NotificationCentreProvider";
import { notificationService, type NotificationStatus } from "./notificationService";
import { countLabel, newestFirst } from "./notificationText";

type View = "inbox" | "unread" | "archived";
const actionClass = "rounded-md border border-zinc-300 px-3 py-1.5 text-sm hover:bg-zinc-50 disabled:opacity-50 dark:border-zinc-700 dark:hover:bg-zinc-900";

/** `/c/<uuid>/notification`: every notification of the enterprise, page by page. */
export default function NotificationsPage() {
  const { t } = useTranslation();
  usePageTitle(t("text_notification", { defaultValue: "Notifications" }));
  const { enterprise } = useEnterpriseContext();
  const centre = useNotificationCentre();
  const [view, setView] = useState<View>("inbox");
  const status: NotificationStatus = view === "archived" ? "archived" : "inbox";
  const enterpriseUuid = enterprise?.uuid ?? null;
  const open = useNotificationOpener();

  const query = useInfiniteQuery({
    queryKey: ["notifications", enterpriseUuid, status, "pages"],
    queryFn: ({ pageParam }) => notificationService.getAll(status, enterpriseUuid, pageParam),
    initialPageParam: 1,
    getNextPageParam: (last, pages) => (pages.reduce((n, p) => n + p.items.length, 0) < last.total && last.items.length > 0 ? pages.length + 1 : undefined),
    enabled: enterpriseUuid !== null,
  });
  const all = newestFirst(query.data?.pages.flatMap((p) => p.items) ?? []);
  const items = view === "unread" ? all.filter((n) => !n.verified && !centre.opened.has(n.id)) : all;

  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-4 p-6">
      <h1 className="text-xl font-semibold">{t("text_notification", { defaultValue: "Notifications" })}</h1>
      <div className="flex flex-wrap items-center gap-2">
        <div role="tablist" className="flex gap-1 border-b border-zinc-200 dark:border-zinc-800">
          {(["inbox", "unread", "archived"] as const).map((name) => (
            <button
              key={name}
              role="tab"
              type="button"
              aria-selected={view === name}
              onClick={() => setView(name)}
              className={`-mb-px flex items-center gap-1.5 border-b-2 px-3 py-2 text-sm ${view === name ? "border-brand font-medium text-brand dark:text-violet-200" : "border-transparent text-zinc-600"}`}
            >
              {t(name, { defaultValue: { inbox: "Inbox", unread: "Não lidas", archived: "Archived" }[name] })}
              {name === "inbox" && centre.unread > 0 && <span className="rounded-full bg-red-500 px-1.5 text-[11px] font-semibold text-white">{countLabel(centre.unread)}</span>}
            </button>
          ))}
        </div>
        <span className="flex-1" />
        {status === "inbox" ? (
          <>
            <button type="button" className={actionClass} disabled={centre.unread === 0} onClick={() => void centre.verifyAll()}>
              {t("mark_all_as_read", { defaultValue: "Mark all as read" })}
            </button>
            <button type="button" className={actionClass} disabled={all.length === 0} onClick={() => void centre.archiveAll()}>
              {t("archive_all", { defaultValue: "Archive all" })}
            </button>
          </>
        ) : (
          <button type="button" className={actionClass} disabled={all.length === 0} onClick={() => void centre.unarchiveAll()}>
            {t("unarchive_all", { defaultValue: "Unarchive all" })}
          </button>
        )}
      </div>
      <div className="rounded-md border border-zinc-200 dark:border-zinc-800">
        <NotificationList
          items={items}
          loading={query.isPending}
          error={query.isError}
          emptyText={
            view === "archived"
              ? t("no_archived_notifications", { defaultValue: "No archived notifications" })
              : t("no_notifications_found", { defaultValue: "No notifications found." })
          }
          onOpen={open}
          onRetry={() => void query.refetch()}
        />
        {view === "inbox" && <PendingInvites />}
      </div>
      {query.hasNextPage && (
        <button type="button" className={`${actionClass} self-center`} disabled={query.isFetchingNextPage} onClick={() => void query.fetchNextPage()}>
          {t("load_more", { defaultValue: "Carregar mais" })}
        </button>
      )}
    </div>
  );
}
