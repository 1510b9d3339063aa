import { Star } from "lucide-react";
import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { NavLink } from "react-router";
import type { ChatDetail } from "../chatRecords";
import { ChatAvatar, presenceOf } from "../components/ChatAvatar";
import { membersLabel } from "../directory/directoryEntries";
import { useChannelEvents } from "../channels/useChannelEvents";
import { ChatSearchBox } from "../search/ChatSearchBox";
import { HeaderMenu } from "./HeaderMenu";
import { ParticipantsPopover } from "./ParticipantsPopover";
import { AddPeopleButton } from "../channels/AddPeopleButton";

interface ConversationHeaderProps {
  chat: ChatDetail;
  /** The chat's pages address, for the tabs; the compact panel has none. */
  basePath?: string;
  isFavorite: boolean;
  onToggleFavorite: () => void;
  /** The scheduled page's own tabs, in place of its single tab. */
  listTabs?: ReactNode;
}

/** Avatar, name, tabs, the participants, the favourite star and the menu above a conversation. */
export function ConversationHeader({ chat, basePath, isFavorite, onToggleFavorite, listTabs }: ConversationHeaderProps) {
  const { t } = useTranslation();
  // While the header shows, the channel's members and settings changed elsewhere arrive live.
  useChannelEvents(chat);
  const [popping, setPopping] = useState(false);
  const partner = chat.external_with?.name ?? chat.origin_enterprise?.name;
  const participants = (chat.participants ?? []).filter((p) => p !== null);
  const tabClass = ({ isActive }: { isActive: boolean }) =>
    `border-b-2 px-2 py-1 text-sm ${isActive ? "border-brand font-medium text-brand dark:text-violet-200" : "border-transparent text-zinc-600 hover:text-zinc-900 dark:text-zinc-400"}`;

  return (
    <header data-testid="conversation-header" className="flex flex-col gap-2 border-b border-zinc-200 px-4 pt-3 dark:border-zinc-800">
      <div className="flex items-center gap-3">
        <ChatAvatar chat={chat} size={32} presence={chat.kind === "direct" ? presenceOf(chat.status) : null} />
        <div className="flex min-w-0 flex-1 flex-col">
          <h1 className="truncate text-base font-semibold" data-testid="conversation-name">
            {chat.kind === "channel" ? `# ${chat.name ?? ""}` : chat.name}
          </h1>
          {chat.kind !== "direct" && <span className="text-xs text-zinc-500">{membersLabel(participants.length || chat.members_count, t)}</span>}
        </div>
        {partner && <span className="rounded bg-violet-100 px-1.5 text-xs text-violet-800 dark:bg-violet-900 dark:text-violet-100">{partner}</span>}
        {basePath && <ChatSearchBox chat={chat} />}
        {chat.kind !== "direct" && <ParticipantsPopover chat={chat} />}
        <button
          type="button"
          data-testid="favorite-toggle"
          aria-pressed={isFavorite}
          aria-label={isFavorite ? t("chat_page.header.unfavorite", "Desfavoritar") : t("chat_page.header.favorite", "Favoritar")}
          title={isFavorite ? t("chat_page.header.unfavorite", "Desfavoritar") : t("chat_page.header.favorite", "Favoritar")}
          onClick={() => {
            setPopping(true);
            setTimeout(() => setPopping(false), 300);
            onToggleFavorite();
          }}
          className={`rounded p-1 transition-transform hover:bg-zinc-100 dark:hover:bg-zinc-800 ${popping ? "scale-125" : ""}`}
        >
          <Star className={`size-4 ${isFavorite ? "fill-amber-400 text-amber-400" : "text-zinc-500"}`} aria-hidden />
        </button>
        <HeaderMenu chat={chat} />
      </div>
      {basePath && (
        <nav className="flex gap-2">
          <NavLink to={`${basePath}/messages`} replace className={tabClass}>
            {t("chat_page.tabs.messages")}
          </NavLink>
          <NavLink to={`${basePath}/files`} replace className={tabClass}>
            {t("chat_page.tabs.files")}
          </NavLink>
          {listTabs ?? (
            <NavLink to={`${basePath}/scheduled?tab=scheduled`} replace className={tabClass}>
              {t("chat_page.tabs.scheduled", "Agendadas")}
            </NavLink>
          )}
        </nav>
      )}
    </header>
  );
}

/**
 * The body of a conversation while its messages are not shown here: the welcome block of an
 * empty chat, or the newest message of one that has some.
 */
export function ConversationEmpty({ chat }: { chat: ChatDetail }) {
  const { t } = useTranslation();
  const kind = chat.kind === "direct" ? "direct" : chat.kind === "environment" ? "environment" : "channel";
  const last = chat.last_message;
  const text = typeof last?.content?.text === "string" ? last.content.text : "";
  return (
    <div data-testid="conversation-empty" className="flex flex-1 flex-col items-center justify-center gap-3 p-8 text-center">
      <ChatAvatar chat={chat} size={56} />
      <p className="text-base font-semibold">{chat.name}</p>
      {last ? (
        <p className="max-w-md text-sm text-zinc-600 dark:text-zinc-300" data-testid="conversation-last-message">
          <span className="font-medium">{last.author?.name ?? t("chat_page.messages.someone", "Alguém")}: </span>
          {text || t("chat_page.messages.attachment", "📎 Enviou um arquivo")}
        </p>
      ) : (
        <>
          <p className="max-w-sm text-sm text-zinc-500">{t(`chat_page.messages.empty.${kind}_description`, { name: chat.name ?? "" })}</p>
          <AddPeopleButton chat={chat} />
        </>
      )}
    </div>
  );
}
