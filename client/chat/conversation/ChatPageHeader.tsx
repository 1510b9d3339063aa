import type { ReactNode } from "react";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { ChatDetail } from "../chatRecords";
import { useChatActions } from "../useChatActions";
import { ConversationHeader } from "./ConversationHeader";

/** The header of a chat's own pages (messages, files, scheduled): tabs under the chat's address. */
export function ChatPageHeader({ chat, listTabs }: { chat: ChatDetail; listTabs?: ReactNode }) {
  const { enterprise } = useEnterpriseContext();
  const { toggleFavorite } = useChatActions();
  const basePath = enterprise ? `/c/${enterprise.uuid}/chat/${encodeURIComponent(String(chat.id))}` : undefined;
  return (
    <ConversationHeader
      chat={chat}
      basePath={basePath}
      isFavorite={chat.is_favorite === true}
      onToggleFavorite={() => void toggleFavorite(chat.id)}
      listTabs={listTabs}
    />
  );
}
