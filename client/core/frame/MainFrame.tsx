import { Dialog } from "radix-ui";
import { useEffect } from "react";
import { useTranslation } from "react-i18next";
import { Outlet, useLocation } from "react-router";
import { NotificationCentreProvider } from "../../notifications/NotificationCentreProvider";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import { enterpriseSegment } from "../holders/enterpriseState";
import { Sidebar } from "./Sidebar";
import { TopBar } from "./TopBar";
import { useBackgroundJobToasts } from "./useBackgroundJobToasts";
import { useNavigationMemory } from "./useNavigationMemory";
import { useSidebar } from "./useSidebar";

const EXPANDED = "var(--sidebar-width)";
const COLLAPSED = "var(--sidebar-width-icon)";

/** Sidebar, top bar and the content area around every working page. */
export function MainFrame() {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const { enterprise } = useEnterpriseContext();
  const sidebar = useSidebar();
  const enterpriseUuid = enterprise?.uuid ?? enterpriseSegment(pathname);
  const { setMobileOpen } = sidebar;

  useNavigationMemory();
  useBackgroundJobToasts();

  useEffect(() => setMobileOpen(false), [pathname, setMobileOpen]);

  const width = sidebar.open ? EXPANDED : COLLAPSED;
  // The notification centre outlives the bell's popover and drawer, so their marks and archives finish.
  return (
    <NotificationCentreProvider>
      <div className="flex h-screen flex-col">
        <TopBar isNarrow={sidebar.isNarrow} sidebarWidth={width} enterpriseUuid={enterpriseUuid} onToggleSidebar={sidebar.toggle} />
        <div className="flex min-h-0 flex-1">
          {!sidebar.isNarrow && (
            <aside className="shrink-0 border-r border-zinc-200 transition-[width] duration-200 dark:border-zinc-800" style={{ width }}>
              <Sidebar enterpriseUuid={enterpriseUuid} collapsed={!sidebar.open} onToggle={sidebar.toggle} />
            </aside>
          )}
          {sidebar.isNarrow && (
            <Dialog.Root open={sidebar.mobileOpen} onOpenChange={setMobileOpen}>
              <Dialog.Portal>
                <Dialog.Overlay className="fixed inset-0 z-40 bg-black/40" />
                <Dialog.Content className="fixed inset-0 z-50 bg-white dark:bg-zinc-950" aria-describedby={undefined}>
                  <Dialog.Title className="sr-only">{t("sidebar_navigation")}</Dialog.Title>
                  <Sidebar enterpriseUuid={enterpriseUuid} collapsed={false} onToggle={sidebar.toggle} />
                </Dialog.Content>
              </Dialog.Portal>
            </Dialog.Root>
          )}
          <main className="min-w-0 flex-1 overflow-auto">
            <Outlet />
          </main>
        </div>
      </div>
    </NotificationCentreProvider>
  );
}
