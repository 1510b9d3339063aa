import { useTranslation } from "react-i18next";
import { NavLink, Outlet } from "react-router";
import { useRole } from "../../core/session/useRole";

const TABS = [
  { page: "information", label: "settings_tab_information", ownersOnly: false },
  { page: "workspace", label: "settings_tab_workspace", ownersOnly: true },
  { page: "members", label: "settings_tab_members", ownersOnly: false },
  { page: "zibo-connect", label: "settings_tab_connections", ownersOnly: false },
  { page: "webhooks", label: "settings_tab_webhooks", ownersOnly: false },
  { page: "danger-zone", label: "settings_tab_danger_zone", ownersOnly: true },
];

/** The enterprise settings pages with their tabs above. */
export function EnterpriseSettingsLayout() {
  const { t } = useTranslation();
  const { isOwner } = useRole();
  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-6 p-6">
      <nav aria-label={t("page_profile_enterprise")} className="flex flex-wrap gap-1 border-b border-zinc-200 dark:border-zinc-800">
        {TABS.filter((tab) => !tab.ownersOnly || isOwner).map((tab) => (
          <NavLink
            key={tab.page}
            to={tab.page}
            className={({ isActive }) =>
              `-mb-px border-b-2 px-3 py-2 text-sm ${isActive ? "border-brand font-medium text-brand dark:text-violet-200" : "border-transparent text-zinc-600 hover:text-zinc-900 dark:text-zinc-400"}`
            }
          >
            {t(tab.label)}
          </NavLink>
        ))}
      </nav>
      <Outlet />
    </div>
  );
}
