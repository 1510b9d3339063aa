import { Building2, Inbox, LayoutGrid, Trash2, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Link, useLocation, useSearchParams } from "react-router";
import { manageTab, tabCounts, type ManageTab } from "../manageTabs";
import { useOverview } from "../useOverview";

const TABS: Array<{ tab: ManageTab; label: string; icon: LucideIcon }> = [
  { tab: "todos", label: "manage_tab_all", icon: LayoutGrid },
  { tab: "ativos", label: "manage_tab_active", icon: Building2 },
  { tab: "convites", label: "manage_tab_invites", icon: Inbox },
  { tab: "excluidos", label: "manage_tab_deleted", icon: Trash2 },
];

/** The enterprises frame's left bar: the tabs with their counts. */
export function ManageEnterprisesNav({ collapsed }: { collapsed: boolean }) {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const [params] = useSearchParams();
  const { firstPage } = useOverview();
  const counts = tabCounts(firstPage);
  const current = pathname === "/manage-enterprises" ? manageTab(params.get("tab")) : null;
  return (
    <nav aria-label={t("page_manage_enterprises")}>
      <ul className="flex flex-col gap-1">
        {TABS.map(({ tab, label, icon: Icon }) => {
          const count = tab === "todos" ? null : counts[tab];
          return (
            <li key={tab}>
              <Link
                to={tab === "todos" ? "/manage-enterprises" : `/manage-enterprises?tab=${tab}`}
                aria-current={current === tab ? "page" : undefined}
                title={t(label)}
                className={`flex items-center gap-2 rounded-md px-2 py-1.5 text-sm ${current === tab ? "bg-violet-100 font-medium text-brand dark:bg-violet-950 dark:text-violet-200" : "text-zinc-700 hover:bg-zinc-100 dark:text-zinc-300 dark:hover:bg-zinc-800"}`}
              >
                <Icon className="size-4 shrink-0" aria-hidden />
                {!collapsed && <span className="flex-1">{t(label)}</span>}
                {!collapsed && count !== null && <span className="text-xs text-zinc-500">{count}</span>}
              </Link>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
