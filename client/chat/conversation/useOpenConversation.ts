import { useEffect } from "react";
import type { ChatDetail } from "../chatRecords";
import { useChatDetailQuery } from "../chatQueries";
import { useChat } from "../registry/ChatProvider";

/** Loads a chat's detail and makes it the registry's open chat. */
export function useOpenConversation(chatId: string | undefined) {
  const detail = useChatDetailQuery(chatId);
  const { chats, setCurrentChat } = useChat();
  const data = detail.data ?? null;
  useEffect(() => {
    if (data) setCurrentChat(data);
  }, [data, setCurrentChat]);
  // The registry's copy is the freshest for what the sidebar changes (favourite, unread).
  const chat: ChatDetail | null = data ? { ...data, ...(chats[String(data.id)] ?? {}) } : null;
  return { chat, isLoading: detail.isPending && !!chatId, error: detail.error };
}
