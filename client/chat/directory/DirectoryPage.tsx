import { useTranslation } from "react-i18next";
import { Navigate, NavLink, useParams } from "react-router";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { DIRECTORY_VARIANTS, isDirectoryVariant, type DirectoryVariant } from "./directoryEntries";
import { DirectoryChatRow, PersonRow } from "./DirectoryRows";
import { useDirectory } from "./useDirectory";

const TAB_KEYS: Record<DirectoryVariant, string> = {
  people: "chat_page.directories.tabs.people",
  environments: "chat_page.directories.tabs.environments",
  channels: "chat_page.directories.tabs.channels",
  connections: "chat_page.directories.tabs.connections",
};

const EMPTY_TEXTS: Record<DirectoryVariant, [key: string, portuguese: string]> = {
  people: ["chat_page.directories.empty.people", "Você ainda não tem conversas diretas."],
  environments: ["chat_page.directories.empty.environments", "Você ainda não participa de nenhum ambiente."],
  channels: ["chat_page.directories.empty.channels", "Você ainda não participa de nenhum canal."],
  connections: ["chat_page.directories.empty.connections", "Você ainda não tem conexões externas."],
};

function DirectoryList({ variant }: { variant: DirectoryVariant }) {
  const { t } = useTranslation();
  const { rows, newPeople, partners, isLoading, isError, openChat, openDirectChat } = useDirectory(variant);
  if (isLoading) return <p className="p-4 text-sm text-zinc-500">{t("chat_page.sidebar.loading")}</p>;
  if (isError) return <p className="p-4 text-sm text-red-600">{t("chat_page.directories.load_failed", "Não foi possível carregar as conversas.")}</p>;

  const own = variant === "people" ? rows.filter((chat) => !chat.is_external) : rows;
  return (
    <div className="flex flex-col gap-4">
      {rows.length === 0 && (
        <div data-testid="directory-empty" className="flex flex-col items-center gap-1 p-8 text-center">
          <p className="font-medium">{t("chat_page.directories.empty.title", "Nenhum item")}</p>
          <p className="text-sm text-zinc-500">{t(...EMPTY_TEXTS[variant])}</p>
        </div>
      )}
      {own.length > 0 && (
        <section>
          {variant === "people" && <h2 className="px-3 pb-1 text-xs font-medium text-zinc-500 uppercase">Sua empresa</h2>}
          <ul className="flex flex-col gap-0.5">
            {own.map((chat) => (
              <DirectoryChatRow key={String(chat.id)} chat={chat} onOpen={(picked) => void openChat(picked)} />
            ))}
          </ul>
        </section>
      )}
      {partners.length > 0 && (
        <section data-testid="directory-partners">
          <h2 className="px-3 pb-1 text-xs font-medium text-zinc-500 uppercase">{t("chat_page.partner_group", "Zibo Connect")}</h2>
          <ul className="flex flex-col gap-0.5">
            {partners.map((entry) =>
              entry.kind === "chat" ? (
                <DirectoryChatRow key={`chat-${String(entry.chat.id)}`} chat={entry.chat} onOpen={(picked) => void openChat(picked)} />
              ) : (
                <PersonRow key={`person-${String(entry.person.id)}`} person={entry.person} onMessage={(picked) => void openDirectChat(picked)} />
              ),
            )}
          </ul>
        </section>
      )}
      {newPeople.length > 0 && (
        <section data-testid="directory-new-people">
          <h2 className="px-3 pb-1 text-xs font-medium text-zinc-500 uppercase">{t("chat_page.directories.start_conversation", "Iniciar conversa")}</h2>
          <ul className="flex flex-col gap-0.5">
            {newPeople.map((person) => (
              <PersonRow key={String(person.id)} person={person} onMessage={(picked) => void openDirectChat(picked)} />
            ))}
          </ul>
        </section>
      )}
    </div>
  );
}

/** The chat directories: people, environments, channels and external connections, in tabs. */
export default function DirectoryPage() {
  const { t } = useTranslation();
  const { variant } = useParams();
  const { enterprise } = useEnterpriseContext();
  usePageTitle(t("page_chat_directories"));
  if (!isDirectoryVariant(variant)) return <Navigate to="../people" replace />;
  const base = enterprise ? `/c/${enterprise.uuid}/chat/directories` : "..";

  return (
    <section data-testid="chat-directory" data-variant={variant} className="mx-auto flex w-full max-w-3xl flex-col gap-4 p-6">
      <h1 className="text-lg font-semibold">{t("chat_page.sidebar.nav.directories")}</h1>
      <nav className="flex gap-1 border-b border-zinc-200 dark:border-zinc-800" role="tablist">
        {DIRECTORY_VARIANTS.map((tab) => (
          <NavLink
            key={tab}
            to={`${base}/${tab}`}
            replace
            role="tab"
            aria-selected={tab === variant}
            className={`-mb-px border-b-2 px-3 py-2 text-sm ${tab === variant ? "border-brand font-medium text-brand dark:text-violet-200" : "border-transparent text-zinc-600 hover:text-zinc-900 dark:text-zinc-400"}`}
          >
            {t(TAB_KEYS[tab])}
          </NavLink>
        ))}
      </nav>
      <DirectoryList variant={variant} />
    </section>
  );
}
