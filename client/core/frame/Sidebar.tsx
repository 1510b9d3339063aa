import { CalendarDays, CheckSquare, ExternalLink, FileText, FolderKanban, Home, LayoutTemplate, MessageCircle, PanelLeft, Search, Settings, Trash2, type LucideIcon } from "lucide-react";
import { lazy, Suspense } from "react";
import { useTranslation } from "react-i18next";
import { Link, useLocation, useNavigate, useSearchParams } from "react-router";
import { ChatUnreadMark } from "../../chat/alerts/ChatUnreadMark";
import { useChat } from "../../chat/registry/ChatProvider";
import { NotificationBell } from "../../notifications/components/NotificationBell";
import { useRole } from "../session/useRole";
import { settings } from "../settings";
import { activeSidebarSection, fixedLinks, sectionTarget, SIDEBAR_SECTIONS, type SidebarSection } from "./sidebarSections";
import { Logo } from "./Logo";
import { UserMenu } from "./UserMenu";

const ChatSidebar = lazy(() => import("../../chat/sidebar/ChatSidebar"));
const EnvironmentTree = lazy(() => import("../../work/environments/tree/EnvironmentTree"));

const SECTION_ICONS: Record<SidebarSection, LucideIcon> = {
  home: Home,
  chat: MessageCircle,
  notes: FileText,
  tasks: CheckSquare,
  calendar: CalendarDays,
};

const LINK_ICONS: Record<string, LucideIcon> = {
  settings: Settings,
  environments: FolderKanban,
  forms: FileText,
  models: LayoutTemplate,
  help: ExternalLink,
  trash: Trash2,
};

interface SidebarProps {
  enterpriseUuid: string | null;
  collapsed: boolean;
  onToggle: () => void;
}

/** The main frame's left bar: header, section switcher and the fixed links. */
export function Sidebar({ enterpriseUuid, collapsed, onToggle }: SidebarProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const [searchParams] = useSearchParams();
  const { chats, currentChat } = useChat();
  const active = activeSidebarSection(searchParams.get("sidebar"), pathname);
  const role = useRole();
  const mayManageEnterprise = role.isFetched && !role.isMember;

  const choose = (section: SidebarSection) => {
    if (!enterpriseUuid) return;
    if (section === "chat") {
      const chatId = currentChat?.id ?? Object.values(chats)[0]?.id;
      const path = chatId === undefined ? `/c/${enterpriseUuid}/chat` : `/c/${enterpriseUuid}/chat/${encodeURIComponent(String(chatId))}/messages`;
      navigate(`${path}?sidebar=chat`);
      return;
    }
    navigate(sectionTarget(section, enterpriseUuid));
  };

  const itemClass = (selected: boolean) =>
    `flex items-center gap-2 rounded-md px-2 py-1.5 text-sm ${selected ? "bg-violet-100 font-medium text-brand dark:bg-violet-950 dark:text-violet-200" : "text-zinc-700 hover:bg-zinc-100 dark:text-zinc-300 dark:hover:bg-zinc-800"}`;

  return (
    <nav aria-label={t("sidebar_navigation")} data-testid="sidebar" data-collapsed={collapsed} className="flex h-full flex-col gap-2 overflow-y-auto p-2">
      <div className={`flex items-center gap-1 ${collapsed ? "flex-col" : ""}`}>
        <button type="button" onClick={onToggle} aria-label={t("toggle_sidebar")} className="rounded-md p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
          <PanelLeft className="size-4" aria-hidden />
        </button>
        {!collapsed && <Logo />}
        <span className="flex-1" />
        <button type="button" aria-label={t("search")} disabled className="rounded-md p-1 opacity-60">
          <Search className="size-4" aria-hidden />
        </button>
        {enterpriseUuid && (
          <NotificationBell variant="popover" className="rounded-md p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800" />
        )}
      </div>

      {enterpriseUuid && (
        <ul className={`flex gap-1 ${collapsed ? "flex-col" : "flex-row justify-between"}`} aria-label={t("sidebar_sections")}>
          {SIDEBAR_SECTIONS.map((section) => {
            const Icon = SECTION_ICONS[section];
            return (
              <li key={section}>
                <button
                  type="button"
                  onClick={() => choose(section)}
                  aria-pressed={active === section}
                  aria-label={t(`sidebar_section_${section}`)}
                  title={t(`sidebar_section_${section}`)}
                  className={`relative rounded-md p-1.5 ${active === section ? "bg-violet-100 text-brand dark:bg-violet-950 dark:text-violet-200" : "text-zinc-600 hover:bg-zinc-100 dark:text-zinc-400 dark:hover:bg-zinc-800"}`}
                >
                  <Icon className="size-4" aria-hidden />
                  {section === "chat" && <ChatUnreadMark collapsed={collapsed} />}
                </button>
              </li>
            );
          })}
        </ul>
      )}

      {enterpriseUuid && active === "chat" && !collapsed && (
        <Suspense fallback={null}>
          <ChatSidebar />
        </Suspense>
      )}

      {enterpriseUuid && (active === "home" || active === "tasks") && !collapsed && (
        <Suspense fallback={null}>
          <EnvironmentTree variant="sidebar" />
        </Suspense>
      )}

      {enterpriseUuid && (active === "home" || active === "tasks") && (
        <ul className="mt-auto flex flex-col gap-0.5">
          {fixedLinks(enterpriseUuid, settings.helpCenterUrl, mayManageEnterprise).map((link) => {
            const Icon = LINK_ICONS[link.key] ?? Settings;
            const label = t(link.labelKey);
            const content = (
              <>
                <Icon className="size-4 shrink-0" aria-hidden />
                {!collapsed && <span>{label}</span>}
              </>
            );
            return (
              <li key={link.key}>
                {link.external ? (
                  <a href={link.to} target="_blank" rel="noopener noreferrer" title={label} className={itemClass(false)}>
                    {content}
                  </a>
                ) : (
                  <Link to={link.to} title={label} aria-current={pathname === link.to ? "page" : undefined} className={itemClass(pathname === link.to)}>
                    {content}
                  </Link>
                )}
              </li>
            );
          })}
        </ul>
      )}

      <div className={`border-t border-zinc-200 pt-2 dark:border-zinc-800 ${enterpriseUuid && (active === "home" || active === "tasks") ? "" : "mt-auto"}`}>
        <UserMenu enterpriseUuid={enterpriseUuid} showName={!collapsed} />
      </div>
    </nav>
  );
}
