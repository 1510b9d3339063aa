import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import { toast } from "sonner";
import { createHolder } from "../../core/holder";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { useEnterpriseEvents, useEnterpriseUserEvents } from "../../core/realtime/hooks";
import { readJson, removeKey, writeJson } from "../../core/storage";
import type { ChatDetail, ChatListResponse, ChatSummary } from "../chatRecords";
import { chatKeys } from "../chatKeys";
import { useChatListQuery } from "../chatQueries";
import { chatService } from "../chatService";
import {
  chatDetailFromStorage,
  chatFromDetail,
  chatMapFromStorage,
  chatsFromList,
  belongsTo,
  mergedChat,
  totalUnreadOf,
  withoutTypingUser,
  withReadMarking,
  withTypingUser,
  type ChatMap,
  type TypingMap,
} from "./chatRegistry";
import {
  chatOfEvent,
  chatsWithStatus,
  detailWithStatus,
  pathLeavingChat,
  removalMessage,
  removalOfEvent,
  statusOfEvent,
  typingOfEvent,
} from "./chatEvents";

export interface ChatRegistry {
  chats: ChatMap;
  currentChat: ChatDetail | null;
  typingByChatId: TypingMap;
  /** The active enterprise's chat list is on its way and nothing is known yet. */
  isLoadingList: boolean;
  populateFromList: (list: ChatListResponse | null | undefined) => void;
  /** Merges into a known chat, or fetches and adds an unknown one. */
  updateChat: (partial: Partial<ChatSummary> & { id: number | string }) => void;
  /** Applies the answer of a read marking. */
  updateChats: (answer: unknown) => void;
  clearChatUnread: (chatId: number | string) => void;
  setChatFavorite: (chatId: number | string, favorite: boolean) => void;
  removeChat: (chatId: number | string) => void;
  /**
   * The user is out of a chat (left it, was removed, lost access): it leaves the registry and,
   * when it is open, the window leaves its pages. True only the first time for that chat, so
   * the answer to a leave and its echo on the user's channel say it once.
   */
  forgetChat: (chatId: number | string) => boolean;
  totalUnreadMessages: () => number;
  setCurrentChat: (detail: ChatDetail | null) => void;
}

const [ChatContext, useChat] = createHolder<ChatRegistry>("useChat must be used within a ChatProvider");
export { useChat, ChatContext };

const CHATS_KEY = "chat:chats";
const CURRENT_CHAT_KEY = "chat:currentChat";
const TYPING_EXPIRY_MS = 5_000;

/** The active enterprise's chats, the open chat and who types where; mirrored in session storage. */
export function ChatProvider({ children }: { children: ReactNode }) {
  const { isAuthenticated, user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const location = useLocation();
  const [chats, setChats] = useState<ChatMap>(() => chatMapFromStorage(readJson("session", CHATS_KEY)));
  const [currentChat, setCurrentChatState] = useState<ChatDetail | null>(() => chatDetailFromStorage(readJson("session", CURRENT_CHAT_KEY)));
  const [typingByChatId, setTyping] = useState<TypingMap>({});
  const typingTimers = useRef(new Map<string, ReturnType<typeof setTimeout>>());
  const chatsRef = useRef(chats);
  chatsRef.current = chats;
  // Chats the user is out of, until they come into the registry again: a late copy of such a
  // chat (a page still showing it refreshes its detail) does not become the open chat again.
  const forgotten = useRef(new Set<string>());
  const activeEnterprise = enterprise && isAuthenticated ? { id: enterprise.id, uuid: enterprise.uuid } : null;
  const activeRef = useRef(activeEnterprise);
  activeRef.current = activeEnterprise;
  const pathRef = useRef(location.pathname);
  pathRef.current = location.pathname;

  const clearTypingTimers = useCallback(() => {
    for (const timer of typingTimers.current.values()) clearTimeout(timer);
    typingTimers.current.clear();
  }, []);
  useEffect(() => clearTypingTimers, [clearTypingTimers]);

  const reset = useCallback(() => {
    clearTypingTimers();
    setChats({});
    setCurrentChatState(null);
    setTyping({});
    removeKey("session", CHATS_KEY);
    removeKey("session", CURRENT_CHAT_KEY);
  }, [clearTypingTimers]);

  // A new enterprise starts from an empty registry; the first one known keeps what was stored.
  const lastEnterpriseId = useRef<number | null>(null);
  useEffect(() => {
    if (!isAuthenticated) {
      lastEnterpriseId.current = null;
      reset();
      return;
    }
    if (!enterprise) return;
    if (lastEnterpriseId.current !== null && lastEnterpriseId.current !== enterprise.id) reset();
    lastEnterpriseId.current = enterprise.id;
  }, [enterprise, isAuthenticated, reset]);

  // Every change is mirrored; storage failures are ignored by the storage module.
  const mirrored = useRef(false);
  useEffect(() => {
    if (!mirrored.current) {
      mirrored.current = true;
      return;
    }
    if (Object.keys(chats).length === 0) removeKey("session", CHATS_KEY);
    else writeJson("session", CHATS_KEY, chats);
  }, [chats]);

  const populateFromList = useCallback((list: ChatListResponse | null | undefined) => {
    const next = chatsFromList(list);
    for (const key of Object.keys(next)) forgotten.current.delete(key);
    setChats(next);
  }, []);

  const enterpriseId = activeEnterprise?.id ?? null;
  const listQuery = useChatListQuery(enterpriseId);
  const list = listQuery.data;
  const groups = [list?.favorites, list?.channel, list?.environments, list?.directs, list?.connections];
  const latestList = useRef(list);
  latestList.current = list;
  useEffect(() => {
    if (latestList.current) populateFromList(latestList.current);
    // The groups are the trigger; the cached arrangement changing alone does not repopulate.
  }, [...groups, populateFromList]);

  const updateChat = useCallback(
    (partial: Partial<ChatSummary> & { id: number | string }) => {
      const asked = activeRef.current;
      if (!belongsTo(partial, asked)) return;
      const key = String(partial.id);
      if (chatsRef.current[key]) {
        setChats((latest) => mergedChat(latest, partial) ?? latest);
        return;
      }
      queryClient
        .fetchQuery({ queryKey: chatKeys.detail(key), queryFn: () => chatService.getChat(key) })
        .then((detail) => {
          if (!detail) return;
          // The answer may come after a switch of enterprise: it only joins the registry it was asked for.
          const now = activeRef.current;
          if (!now || !asked || now.id !== asked.id || !belongsTo(detail, now)) return;
          forgotten.current.delete(key);
          setChats((latest) => (latest[key] ? latest : { ...latest, [key]: chatFromDetail(partial, detail) }));
        })
        .catch((failure: unknown) => console.error("[ChatProvider] falha ao buscar conversa:", failure));
    },
    [queryClient],
  );

  const updateChats = useCallback((answer: unknown) => setChats((latest) => withReadMarking(latest, answer)), []);

  const clearChatUnread = useCallback((chatId: number | string) => {
    setChats((latest) => mergedChat(latest, { id: chatId, unread_messages: 0 }) ?? latest);
  }, []);

  // The open chat carries the flag too (the conversation header's star); it changes only if it is still that chat.
  const setChatFavorite = useCallback((chatId: number | string, favorite: boolean) => {
    setChats((latest) => mergedChat(latest, { id: chatId, is_favorite: favorite }) ?? latest);
    setCurrentChatState((open) => {
      if (!open || String(open.id) !== String(chatId) || open.is_favorite === favorite) return open;
      const next = { ...open, is_favorite: favorite };
      writeJson("session", CURRENT_CHAT_KEY, next);
      return next;
    });
  }, []);

  const removeChat = useCallback((chatId: number | string) => {
    const key = String(chatId);
    setChats((latest) => {
      if (!latest[key]) return latest;
      const next = { ...latest };
      delete next[key];
      return next;
    });
  }, []);

  const currentRef = useRef(currentChat);
  currentRef.current = currentChat;
  const forgetChat = useCallback(
    (chatId: number | string) => {
      const key = String(chatId);
      const known = !forgotten.current.has(key) && (key in chatsRef.current || String(currentRef.current?.id) === key);
      if (known) {
        forgotten.current.add(key);
        // The refs change at once: a second call before the next render finds nothing to do.
        const rest = { ...chatsRef.current };
        delete rest[key];
        chatsRef.current = rest;
        removeChat(key);
        if (String(currentRef.current?.id) === key) {
          currentRef.current = null;
          setCurrentChatState(null);
          removeKey("session", CURRENT_CHAT_KEY);
        }
      }
      const away = pathLeavingChat(pathRef.current, key);
      if (away !== null) {
        pathRef.current = away;
        navigate(away, { replace: true });
      }
      return known;
    },
    [removeChat, navigate],
  );

  const totalUnreadMessages = useCallback(() => totalUnreadOf(chatsRef.current), []);

  const setCurrentChat = useCallback((detail: ChatDetail | null) => {
    if (detail && forgotten.current.has(String(detail.id))) return;
    setCurrentChatState(detail);
    if (detail) writeJson("session", CURRENT_CHAT_KEY, detail);
    else removeKey("session", CURRENT_CHAT_KEY);
  }, []);

  const stopTyping = useCallback((chatId: string, userId: string) => {
    const timerKey = `${chatId}:${userId}`;
    clearTimeout(typingTimers.current.get(timerKey));
    typingTimers.current.delete(timerKey);
    setTyping((latest) => withoutTypingUser(latest, chatId, userId));
  }, []);

  const addChatFromEvent = (payload: unknown, announce: boolean) => {
    const chat = chatOfEvent(payload);
    if (!chat || !belongsTo(chat, activeRef.current)) return;
    const key = String(chat.id);
    if (announce) toast.success(`Você foi adicionado a ${chat.name ?? ""}`.trim());
    forgotten.current.delete(key);
    setChats((latest) => (latest[key] ? latest : { ...latest, [key]: { ...chat, is_favorite: false } }));
  };

  const userId = isAuthenticated ? (user?.id ?? null) : null;
  useEnterpriseUserEvents(enterpriseId, userId, {
    "chat.created": (payload) => addChatFromEvent(payload, false),
    "chat.membership.added": (payload) => addChatFromEvent(payload, true),
    // A channel renamed or described elsewhere: every participant's sidebar follows.
    "chat.updated": (payload) => {
      const chat = chatOfEvent(payload);
      if (chat) updateChat({ id: chat.id, enterprise_id: chat.enterprise_id, name: chat.name, description: chat.description ?? null });
    },
    "chat.membership.removed": (payload) => {
      const removal = removalOfEvent(payload);
      if (!removal) return;
      const name = chatsRef.current[removal.chatId]?.name ?? (String(currentRef.current?.id) === removal.chatId ? currentRef.current?.name : undefined);
      // Leaving from this window was said already; another window of the same user says it here.
      if (!forgetChat(removal.chatId) && removal.reason === "left") return;
      toast.info(removalMessage(removal, name));
    },
    "chat.user.typing": (payload) => {
      const signal = typingOfEvent(payload);
      if (!signal || signal.userId === String(userId)) return;
      if (!signal.isTyping) return stopTyping(signal.chatId, signal.userId);
      const timerKey = `${signal.chatId}:${signal.userId}`;
      clearTimeout(typingTimers.current.get(timerKey));
      typingTimers.current.set(
        timerKey,
        setTimeout(() => stopTyping(signal.chatId, signal.userId), TYPING_EXPIRY_MS),
      );
      setTyping((latest) => withTypingUser(latest, signal.chatId, { id: signal.userId, name: signal.userName }));
    },
  });

  const onStatus = (payload: unknown) => {
    const change = statusOfEvent(payload);
    if (!change) return;
    setChats((latest) => chatsWithStatus(latest, change));
    setCurrentChatState((open) => (open ? detailWithStatus(open, change) : open));
  };
  useEnterpriseEvents(enterpriseId, { "toggle.user.status": onStatus, ".toggle.user.status": onStatus });

  const isLoadingList = enterpriseId !== null && listQuery.isPending && Object.keys(chats).length === 0;

  const value = useMemo<ChatRegistry>(
    () => ({
      chats,
      currentChat,
      typingByChatId,
      isLoadingList,
      populateFromList,
      updateChat,
      updateChats,
      clearChatUnread,
      setChatFavorite,
      removeChat,
      forgetChat,
      totalUnreadMessages,
      setCurrentChat,
    }),
    [chats, currentChat, typingByChatId, isLoadingList, populateFromList, updateChat, updateChats, clearChatUnread, setChatFavorite, removeChat, forgetChat, totalUnreadMessages, setCurrentChat],
  );
  return <ChatContext.Provider value={value}>{children}</ChatContext.Provider>;
}
