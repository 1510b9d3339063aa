import { MessageCirclePlus } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { ChatPerson, ChatSummary, PartnerEnterprise } from "../chatRecords";
import { ChatAvatar } from "../components/ChatAvatar";
import { membersLabel } from "./directoryEntries";

/** One chat of a directory list: avatar, name and, for groups, the member count. */
export function DirectoryChatRow({ chat, onOpen }: { chat: ChatSummary; onOpen: (chat: ChatSummary) => void }) {
  const { t } = useTranslation();
  const partner = chat.external_with?.name ?? chat.origin_enterprise?.name;
  return (
    <li>
      <button
        type="button"
        data-testid="directory-row"
        data-chat-id={String(chat.id)}
        onClick={() => onOpen(chat)}
        className="flex w-full items-center gap-3 rounded-md px-3 py-2 text-left hover:bg-zinc-100 dark:hover:bg-zinc-800"
      >
        <ChatAvatar chat={chat} size={32} />
        <span className="flex min-w-0 flex-1 flex-col">
          <span className="truncate text-sm font-medium">{chat.name}</span>
          {chat.kind !== "direct" && <span className="text-xs text-zinc-500">{membersLabel(chat.members_count, t)}</span>}
        </span>
        {partner && <span className="rounded bg-violet-100 px-1.5 text-xs text-violet-800 dark:bg-violet-900 dark:text-violet-100">{partner}</span>}
      </button>
    </li>
  );
}

/** A person to start a direct chat with; someone of a partner enterprise shows it. */
export function PersonRow({ person, onMessage }: { person: ChatPerson & { origin_enterprise?: PartnerEnterprise | null }; onMessage: (person: ChatPerson) => void }) {
  const { t } = useTranslation();
  const asChat: ChatSummary = {
    id: `person-${String(person.id)}`,
    kind: "direct",
    name: person.name,
    avatar: { kind: "direct", profile_picture: person.profile_picture ?? person.photo ?? (person as { profile_photo_path?: string }).profile_photo_path },
  };
  return (
    <li data-testid="person-row" data-user-id={String(person.id)} className="flex items-center gap-3 rounded-md px-3 py-2 hover:bg-zinc-100 dark:hover:bg-zinc-800">
      <ChatAvatar chat={asChat} size={32} />
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="truncate text-sm font-medium">{person.name}</span>
        {person.email && <span className="truncate text-xs text-zinc-500">{person.email}</span>}
      </span>
      {person.origin_enterprise?.name && (
        <span className="rounded bg-violet-100 px-1.5 text-xs text-violet-800 dark:bg-violet-900 dark:text-violet-100">{person.origin_enterprise.name}</span>
      )}
      <button
        type="button"
        onClick={() => onMessage(person)}
        className="flex items-center gap-1 rounded-md border border-zinc-300 px-2 py-1 text-xs hover:bg-white dark:border-zinc-700 dark:hover:bg-zinc-900"
      >
        <MessageCirclePlus className="size-3.5" aria-hidden />
        {t("chat_page.directories.message", "Mensagem")}
      </button>
    </li>
  );
}
