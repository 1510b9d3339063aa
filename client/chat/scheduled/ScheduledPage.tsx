import { Link, useParams, useSearchParams } from "react-router";
import { useTranslation } from "react-i18next";
import { usePageTitle } from "../../core/frame/pageTitle";
import { ChatPageHeader } from "../conversation/ChatPageHeader";
import { ProfilePanelProvider } from "../conversation/ProfilePanel";
import { useOpenConversation } from "../conversation/useOpenConversation";
import { DraftsList, ScheduledList, SentList } from "./ScheduledLists";
import { useDrafts, useScheduledMessages } from "./useScheduledMessages";

export type ListTab = "drafts" | "scheduled" | "sent";

/** The tab of the address; anything else shows the drafts. */
export function listTabOf(value: string | null): ListTab {
  return value === "scheduled" || value === "sent" ? value : "drafts";
}

const tabClass = (active: boolean) =>
  `border-b-2 px-2 py-1 text-sm ${active ? "border-brand font-medium text-brand dark:text-violet-200" : "border-transparent text-zinc-600 hover:text-zinc-900 dark:text-zinc-400"}`;

/** A tab's name, followed by its count when there is something in it: "Rascunhos (2)". */
const withCount = (name: string, count: number) => (count > 0 ? `${name} (${count})` : name);

function ListTabs({ active, drafts, scheduled }: { active: ListTab; drafts: number; scheduled: number }) {
  const { t } = useTranslation();
  const tabs: Array<[ListTab, string]> = [
    ["drafts", withCount(t("chat_page.scheduled.tabs.drafts", "Rascunhos"), drafts)],
    ["scheduled", withCount(t("chat_page.scheduled.tabs.scheduled", "Programadas"), scheduled)],
    ["sent", t("chat_page.scheduled.tabs.sent", "Enviado")],
  ];
  return (
    <>
      {tabs.map(([tab, label]) => (
        <Link key={tab} to={`?tab=${tab}`} replace className={tabClass(active === tab)} aria-current={active === tab ? "page" : undefined}>
          {label}
        </Link>
      ))}
    </>
  );
}

/** Drafts, scheduled and sent messages: of every chat at /chat/scheduled, of one within a chat. */
export default function ScheduledPage() {
  const { t } = useTranslation();
  const { chat_id: chatParam } = useParams();
  const [params] = useSearchParams();
  const tab = listTabOf(params.get("tab"));
  const chatId = chatParam ?? null;
  const open = useOpenConversation(chatParam);
  const drafts = useDrafts(chatId);
  const scheduled = useScheduledMessages(chatId);
  usePageTitle(chatId ? (open.chat?.name ?? t("page_chat")) : t("chat_page.sidebar.nav.drafts_and_sent", "Rascunhos e enviados"));

  const tabs = <ListTabs active={tab} drafts={drafts.length} scheduled={scheduled.scheduled.length} />;
  const chat = open.chat;
  return (
    <section data-testid="scheduled-page" className="flex h-full flex-col">
      {chatId ? (
        chat && (
          <ProfilePanelProvider>
            <ChatPageHeader chat={chat} listTabs={tabs} />
          </ProfilePanelProvider>
        )
      ) : (
        <header className="flex flex-col gap-2 border-b border-zinc-200 px-4 pt-3 dark:border-zinc-800">
          <h1 className="text-base font-semibold">{t("chat_page.sidebar.nav.drafts_and_sent", "Rascunhos e enviados")}</h1>
          <nav className="flex gap-2">{tabs}</nav>
        </header>
      )}
      <div className="min-h-0 flex-1 overflow-y-auto p-2">
        {tab === "drafts" ? (
          <DraftsList drafts={drafts} />
        ) : scheduled.isLoading ? (
          <p className="p-6 text-sm text-zinc-500">{t("chat_page.sidebar.loading")}</p>
        ) : tab === "scheduled" ? (
          <ScheduledList entries={scheduled.scheduled} onChanged={scheduled.reload} />
        ) : (
          <SentList entries={scheduled.sent} />
        )}
      </div>
    </section>
  );
}
