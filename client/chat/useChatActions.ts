import { useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { useEnterpriseContext } from "../core/holders/EnterpriseProvider";
import type { ChatListResponse, ChatPerson, ChatSummary, ChatsStyle } from "./chatRecords";
import { chatKeys } from "./chatKeys";
import { chatService } from "./chatService";
import { useChat } from "./registry/ChatProvider";
import { withSectionOrder, type SectionId } from "./sidebar/sections";

/** The address of a chat's conversation in the active enterprise. */
export function chatMessagesPath(enterpriseUuid: string, chatId: number | string): string {
  return `/c/${enterpriseUuid}/chat/${encodeURIComponent(String(chatId))}/messages`;
}

/** A chat's messages page opened at one message. */
export function chatMessagePath(enterpriseUuid: string, chatId: number | string, messageId: number | string): string {
  return `${chatMessagesPath(enterpriseUuid, chatId)}?message=${encodeURIComponent(String(messageId))}`;
}

/** The direct chat with a person, by the other person's id only: two people may share a name. */
export function directChatWith(chats: Record<string, ChatSummary>, person: ChatPerson): ChatSummary | undefined {
  if (person.id === undefined || person.id === null || person.id === "") return undefined;
  const wanted = String(person.id);
  return Object.values(chats).find((chat) => chat.kind === "direct" && chat.user?.id !== undefined && chat.user.id !== null && String(chat.user.id) === wanted);
}

/** What the user does to chats from the sidebar, the directories and the conversation header. */
export function useChatActions() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { enterprise } = useEnterpriseContext();
  const registry = useChat();
  const { chats, currentChat, setChatFavorite, removeChat, updateChat } = registry;
  const enterpriseId = enterprise?.id ?? null;
  const listKey = chatKeys.list(enterpriseId);

  const refreshLists = useCallback(() => {
    void queryClient.invalidateQueries({ queryKey: chatKeys.list(enterpriseId) });
    void queryClient.invalidateQueries({ queryKey: chatKeys.directories(enterpriseId) });
  }, [queryClient, enterpriseId]);

  /** Flips the favourite flag at once; a refusal puts the previous value back and says so. */
  const setFavorite = useCallback(
    async (chatId: number | string, favorite: boolean) => {
      const key = String(chatId);
      const previous = chats[key]?.is_favorite ?? (String(currentChat?.id) === key ? currentChat?.is_favorite : undefined) ?? false;
      if (previous === favorite) return;
      setChatFavorite(chatId, favorite);
      try {
        await chatService.toggleFavorite(chatId);
      } catch {
        setChatFavorite(chatId, previous);
        toast.error(t("error_favoriting_user", "Não foi possível favoritar"));
      }
    },
    [chats, currentChat, setChatFavorite, t],
  );

  const toggleFavorite = useCallback(
    (chatId: number | string) => {
      const key = String(chatId);
      const now = chats[key]?.is_favorite ?? (String(currentChat?.id) === key ? currentChat?.is_favorite : undefined) ?? false;
      return setFavorite(chatId, !now);
    },
    [chats, currentChat, setFavorite],
  );

  /** Hides a chat from the sidebar; a failure is reported and the sidebar reloads the truth. */
  const hideChat = useCallback(
    async (chatId: number | string) => {
      try {
        const action = await chatService.toggleList(chatId);
        if (action === "hidden") removeChat(chatId);
        else refreshLists();
      } catch {
        toast.error("Erro ao ocultar conversa");
        refreshLists();
      }
    },
    [removeChat, refreshLists],
  );

  /** Makes sure a chat is listed (asking twice when the first call hid it), then adds it. */
  const bringBack = useCallback(
    async (chatId: number | string) => {
      try {
        if ((await chatService.toggleList(chatId)) === "hidden") await chatService.toggleList(chatId);
        updateChat({ id: chatId });
      } catch {
        toast.error(t("chat_page.errors.list_failed", "Não foi possível mostrar a conversa"));
        refreshLists();
      }
    },
    [updateChat, refreshLists, t],
  );

  /** Stores a section's order: in the cache at once, then on the service. */
  const storeOrder = useCallback(
    async (section: SectionId, ids: Array<string | number>) => {
      if (enterpriseId === null) return;
      const cached = queryClient.getQueryData<ChatListResponse>(listKey);
      const style = withSectionOrder(cached?.chats_style, section, ids);
      const putStyle = (next: ChatsStyle) =>
        queryClient.setQueryData<ChatListResponse>(listKey, (list) => (list ? { ...list, chats_style: next } : list));
      putStyle(style);
      try {
        putStyle(await chatService.updateChatsStyle(enterpriseId, style));
      } catch {
        toast.error("Erro ao salvar ordenação");
      }
    },
    [enterpriseId, queryClient, listKey],
  );

  /** Opens the direct chat with a person, starting it when there is none yet. */
  const openDirectChat = useCallback(
    async (person: ChatPerson) => {
      if (!enterprise || person.id === undefined || person.id === null || person.id === "") {
        toast.error(t("error_opening_chat", "Não foi possível abrir a conversa"));
        return;
      }
      const existing = directChatWith(chats, person);
      if (existing) {
        navigate(chatMessagesPath(enterprise.uuid, existing.id));
        return;
      }
      try {
        const chatId = await chatService.createDirect(enterprise.id, person.id);
        if (chatId === undefined || chatId === null) throw new Error("no chat id");
        updateChat({ id: chatId });
        navigate(chatMessagesPath(enterprise.uuid, chatId));
      } catch {
        toast.error(t("error_opening_chat", "Não foi possível abrir a conversa"));
      }
    },
    [enterprise, chats, navigate, updateChat, t],
  );

  /** A mention opens the direct chat the user already has with that person, and starts none. */
  const openExistingDirectChat = useCallback(
    (person: ChatPerson) => {
      const existing = enterprise ? directChatWith(chats, person) : undefined;
      if (enterprise && existing) navigate(chatMessagesPath(enterprise.uuid, existing.id));
      else toast.error(t("error_opening_chat", "Não foi possível abrir a conversa"));
    },
    [enterprise, chats, navigate, t],
  );

  return { setFavorite, toggleFavorite, hideChat, bringBack, storeOrder, openDirectChat, openExistingDirectChat };
}
