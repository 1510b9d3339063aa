import { useTranslation } from "react-i18next";
import { useChat } from "../registry/ChatProvider";
import { totalUnreadOf } from "../registry/chatRegistry";

export function unreadMarkText(total: number): string {
  return total > 99 ? "99+" : String(total);
}

/** The chat entry's unread mark: a dot, or the number when the navigation is collapsed. */
export function ChatUnreadMark({ collapsed }: { collapsed: boolean }) {
  const { t } = useTranslation();
  const total = totalUnreadOf(useChat().chats);
  if (total <= 0) return null;
  const label = t("unread_messages_count", { count: total });
  return collapsed ? (
    <span data-testid="chat-unread-mark" aria-label={label} className="absolute -top-1 -right-1 min-w-4 rounded-full bg-red-600 px-1 text-[10px] leading-4 font-semibold text-white">
      {unreadMarkText(total)}
    </span>
  ) : (
    <span data-testid="chat-unread-mark" aria-label={label} className="absolute top-0.5 right-0.5 size-2 rounded-full bg-red-600" />
  );
}
