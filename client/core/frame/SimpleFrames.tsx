import { PanelLeft } from "lucide-react";
import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Outlet } from "react-router";
import { Logo } from "./Logo";

/** A 52 px header with the logo above the page. */
export function SimpleFrame() {
  return (
    <div className="flex min-h-screen flex-col">
      <header className="flex h-[52px] shrink-0 items-center border-b border-zinc-200 px-4 dark:border-zinc-800">
        <Logo />
      </header>
      <main className="flex-1">
        <Outlet />
      </main>
    </div>
  );
}

/** The enterprises pages: a collapsible left bar (272 px, 52 px collapsed) with the page beside it. */
export function EnterprisesFrame({ bar }: { bar?: (collapsed: boolean) => ReactNode }) {
  const { t } = useTranslation();
  const [collapsed, setCollapsed] = useState(false);
  return (
    <div className="flex min-h-screen">
      <aside
        className="flex shrink-0 flex-col gap-4 border-r border-zinc-200 p-2 transition-[width] duration-200 dark:border-zinc-800"
        style={{ width: collapsed ? 52 : 272 }}
      >
        <div className={`flex items-center gap-2 ${collapsed ? "flex-col" : ""}`}>
          <button
            type="button"
            onClick={() => setCollapsed((value) => !value)}
            aria-label={t("toggle_sidebar")}
            aria-expanded={!collapsed}
            className="rounded-md p-1.5 hover:bg-zinc-100 dark:hover:bg-zinc-800"
          >
            <PanelLeft className="size-4" aria-hidden />
          </button>
          <Logo compact={collapsed} />
        </div>
        {bar?.(collapsed)}
      </aside>
      <main className="min-w-0 flex-1">
        <Outlet />
      </main>
    </div>
  );
}
