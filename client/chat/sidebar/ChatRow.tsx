import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { EyeOff } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import type { ChatSummary } from "../chatRecords";
import { ChatAvatar, type Presence } from "../components/ChatAvatar";
import { isUnread, unreadLabel } from "./sections";

interface ChatRowProps {
  chat: ChatSummary;
  href: string;
  isOpen: boolean;
  presence: Presence | null;
  isTyping: boolean;
  onHide: (chat: ChatSummary) => void;
}

function TypingDots() {
  return (
    <span className="inline-flex items-center gap-0.5" data-testid="typing-indicator" aria-label="digitando">
      {[0, 150, 300].map((delay) => (
        <span key={delay} className="size-1.5 animate-bounce rounded-full bg-zinc-500" style={{ animationDelay: `${delay}ms` }} />
      ))}
    </span>
  );
}

/** One chat of the sidebar: drag it to reorder, click it to open, hide it from the list. */
export function ChatRow({ chat, href, isOpen, presence, isTyping, onHide }: ChatRowProps) {
  const { t } = useTranslation();
  const id = String(chat.id);
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({ id });
  const unread = isUnread(chat);
  const partner = chat.kind === "direct" ? (chat.external_with?.name ?? chat.origin_enterprise?.name) : undefined;
  const name = chat.name ?? "";

  return (
    <div
      ref={setNodeRef}
      style={{ transform: CSS.Transform.toString(transform), transition }}
      data-testid="chat-row"
      data-chat-id={id}
      className={`group relative h-8 ${isDragging ? "z-10 opacity-70" : ""}`}
      {...attributes}
      {...listeners}
    >
      <Link
        to={href}
        aria-current={isOpen ? "page" : undefined}
        className={`flex h-8 items-center gap-2 rounded-md px-2 pr-14 text-sm ${isOpen ? "bg-violet-100 text-brand dark:bg-violet-950 dark:text-violet-200" : "text-zinc-700 hover:bg-zinc-100 dark:text-zinc-300 dark:hover:bg-zinc-800"}`}
      >
        <ChatAvatar chat={chat} size={22} presence={presence} />
        {isTyping ? (
          <TypingDots />
        ) : (
          <span className={`min-w-0 truncate ${unread ? "font-semibold text-zinc-900 dark:text-zinc-50" : ""}`} data-testid="chat-row-name">
            {name}
          </span>
        )}
        {partner && <span className="shrink-0 rounded bg-violet-100 px-1 text-[10px] text-violet-800 dark:bg-violet-900 dark:text-violet-100">{partner}</span>}
      </Link>
      <span className="absolute top-1/2 right-1 flex -translate-y-1/2 items-center gap-1">
        {!chat.is_external && (
          <button
            type="button"
            onPointerDown={(event) => event.stopPropagation()}
            onClick={() => onHide(chat)}
            aria-label={t("chat_page.sidebar.hide", "Ocultar conversa")}
            title={t("chat_page.sidebar.hide", "Ocultar conversa")}
            className="rounded p-0.5 text-zinc-500 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100 hover:bg-zinc-200 dark:hover:bg-zinc-700"
          >
            <EyeOff className="size-3.5" aria-hidden />
          </button>
        )}
        {unread && (
          <span data-testid="chat-row-unread" className="min-w-5 rounded-full bg-brand px-1.5 text-center text-[11px] font-semibold text-white">
            {unreadLabel(chat.unread_messages ?? 0)}
          </span>
        )}
      </span>
    </div>
  );
}
