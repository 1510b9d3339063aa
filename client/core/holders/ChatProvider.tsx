import { useMemo, useState, type ReactNode } from "react";
import { createHolder } from "../holder";
import { readJson } from "../storage";

export interface ChatSummary {
  id: number | string;
  unread_messages?: number;
  is_favorite?: boolean;
  [field: string]: unknown;
}

export interface ChatRegistry {
  chats: Record<string, ChatSummary>;
  currentChat: ChatSummary | null;
  typingByChatId: Record<string, Array<{ id: number | string; name: string }>>;
}

const [ChatContext, useChat] = createHolder<ChatRegistry>("useChat must be used within a ChatProvider");
export { useChat };

function storedChats(): Record<string, ChatSummary> {
  const chats = readJson<Record<string, ChatSummary>>("session", "chat:chats");
  return typeof chats === "object" && chats !== null && !Array.isArray(chats) ? chats : {};
}

/** The chat registry of the active enterprise; the chat work fills and updates it. */
export function ChatProvider({ children }: { children: ReactNode }) {
  const [chats] = useState(storedChats);
  const [currentChat] = useState(() => readJson<ChatSummary>("session", "chat:currentChat"));
  const [typingByChatId] = useState<ChatRegistry["typingByChatId"]>({});
  const value = useMemo(() => ({ chats, currentChat, typingByChatId }), [chats, currentChat, typingByChatId]);
  return <ChatContext.Provider value={value}>{children}</ChatContext.Provider>;
}
