import type { ReactNode } from "react";
import { vi } from "vitest";
import { renderPage } from "../enterprise/testHarness";
import type { ChatDetail, ChatSummary } from "./chatRecords";
import { ChatContext, type ChatRegistry } from "./registry/ChatProvider";

/** A chat registry with fixed chats whose actions are spies. */
export function fakeChatRegistry(chats: ChatSummary[] = [], currentChat: ChatDetail | null = null): ChatRegistry {
  return {
    chats: Object.fromEntries(chats.map((chat) => [String(chat.id), chat])),
    currentChat,
    typingByChatId: {},
    isLoadingList: false,
    populateFromList: vi.fn(),
    updateChat: vi.fn(),
    updateChats: vi.fn(),
    clearChatUnread: vi.fn(),
    setChatFavorite: vi.fn(),
    removeChat: vi.fn(),
    forgetChat: vi.fn(() => true),
    totalUnreadMessages: () => 0,
    setCurrentChat: vi.fn(),
  };
}

/** Renders a chat page or dialog with the enterprise harness and a fake chat registry. */
export function renderChatPage(page: ReactNode, options: Parameters<typeof renderPage>[1] & { registry?: ChatRegistry }) {
  const registry = options.registry ?? fakeChatRegistry();
  const rendered = renderPage(<ChatContext.Provider value={registry}>{page}</ChatContext.Provider>, options);
  return { ...rendered, registry };
}
