import { PanelLeft } from "lucide-react";
import { useTranslation } from "react-i18next";
import { NotificationBell } from "../../notifications/components/NotificationBell";
import { Logo } from "./Logo";
import { UserMenu } from "./UserMenu";

interface TopBarProps {
  isNarrow: boolean;
  sidebarWidth: string;
  enterpriseUuid: string | null;
  onToggleSidebar: () => void;
}

/** A thin brand strip on wide screens; on narrow screens the bar that holds the menu trigger. */
export function TopBar({ isNarrow, sidebarWidth, enterpriseUuid, onToggleSidebar }: TopBarProps) {
  const { t } = useTranslation();
  if (!isNarrow) {
    return (
      <div aria-hidden className="flex h-[10px] shrink-0">
        <div className="bg-brand transition-[width] duration-200" style={{ width: sidebarWidth }} />
        <div className="flex-1 bg-violet-200 dark:bg-violet-950" />
      </div>
    );
  }
  return (
    <header className="flex h-14 shrink-0 items-center gap-2 border-b border-zinc-200 px-3 dark:border-zinc-800">
      <button type="button" onClick={onToggleSidebar} aria-label={t("toggle_sidebar")} className="rounded-md p-1.5 hover:bg-zinc-100 dark:hover:bg-zinc-800">
        <PanelLeft className="size-5" aria-hidden />
      </button>
      <Logo />
      <span className="flex-1" />
      {enterpriseUuid && (
        <NotificationBell variant="drawer" className="rounded-md p-1.5 hover:bg-zinc-100 dark:hover:bg-zinc-800" />
      )}
      <UserMenu enterpriseUuid={enterpriseUuid} />
    </header>
  );
}
