import { useInfiniteQuery, useQueryClient, type InfiniteData } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { isServiceError } from "../../core/api/serviceError";
import { useAuth } from "../../core/holders/AuthProvider";
import { useNotificationUser } from "../../core/holders/NotificationUserProvider";
import { useChatEvents } from "../../core/realtime/hooks";
import { notificationKeys } from "../../notifications/notificationService";
import type { ChatDetail } from "../chatRecords";
import { useChat } from "../registry/ChatProvider";
import { scheduledService } from "../scheduled/scheduledService";
import { displayedMessages, findMessage, withAppended, withConfirmed, withHeard, withMessage, type Pages } from "./messagePages";
import { messageOf, textOf, type Message, type MessagePage, type ReactionMap } from "./messageRecords";
import { messageService, type OutgoingMessage, type PageRequest } from "./messageService";
import { timeOf } from "./messageTime";
import { ReadMarker } from "./readMarker";
import { TypingSender } from "./typingSender";

export const EDIT_WINDOW_MS = 5 * 60_000;

type Data = InfiniteData<MessagePage, PageRequest>;

/** What a send needs besides its text; kept so that a failed send can go again as it was. */
export interface Draft {
  text: string;
  medias?: File[];
  audio?: { file: File; duration: number } | null;
  /** User ids (or "all") mentioned. */
  mentions?: Array<number | string>;
  parent?: Message | null;
}

function newNonce(): string {
  const random = Array.from({ length: 8 }, () => Math.floor(Math.random() * 36).toString(36)).join("");
  return `temp-${Date.now()}-${random}`;
}

/** Own text messages, not deleted, sent less than five minutes ago. */
export function canChange(message: Message, userId: number | string | null | undefined, now = Date.now()): boolean {
  if (userId === null || userId === undefined || message._pending || message._failed || message.deleted_at) return false;
  if (String(message.author?.id) !== String(userId)) return false;
  return now - timeOf(message.sent_at) < EDIT_WINDOW_MS;
}

/** The reaction map with the user's reaction to `emoji` added or taken away. */
export function toggledReactions(reactions: ReactionMap | null | undefined, emoji: string, user: { id: number | string; name?: string }): ReactionMap {
  const next: ReactionMap = { ...(reactions ?? {}) };
  const users = next[emoji] ?? [];
  const mine = users.some((u) => String(u.id) === String(user.id));
  const changed = mine ? users.filter((u) => String(u.id) !== String(user.id)) : [...users, user];
  if (changed.length === 0) delete next[emoji];
  else next[emoji] = changed;
  return next;
}

const messagesKey = (chatId: string) => ["chat-messages", chatId] as const;

/** The page before the oldest loaded one, anchored on its oldest message; none once history ends. */
function olderPageOf(last: MessagePage): PageRequest | undefined {
  if (last.current_page >= last.last_page) return undefined;
  const oldest = last.data.find((m) => !m._pending && !m._failed);
  return oldest ? { page: last.current_page + 1, beforeId: oldest.id } : undefined;
}

/** How a search through older pages for one message ended. */
export type SearchOutcome = "found" | "absent" | "failed" | "abandoned";

/** The service's own count of the user's unread messages, when a read mark's answer carries one. */
export function unreadTotalOf(answer: unknown): number | null {
  const total = typeof answer === "object" && answer !== null ? (answer as { total_unread_messages?: unknown }).total_unread_messages : undefined;
  return typeof total === "number" && Number.isFinite(total) ? total : null;
}

/**
 * One chat's conversation: its pages (cached for the whole run), live changes from its channel,
 * optimistic sends matched by nonce, edits, deletions, reactions, read marks and typing.
 */
export function useConversation(chat: ChatDetail) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const { user } = useAuth();
  const { updateChat, updateChats } = useChat();
  const { syncUnreadCount } = useNotificationUser();
  const chatId = String(chat.id);
  const key = messagesKey(chatId);
  const userId = user?.id ?? null;
  const drafts = useRef(new Map<string, OutgoingMessage>());

  const query = useInfiniteQuery({
    queryKey: key,
    initialPageParam: { page: 1 } as PageRequest,
    queryFn: async ({ pageParam }) => {
      const page = await messageService.listChatMessages(chatId, pageParam);
      if (pageParam.page !== 1) return page;
      // A refetch of the newest page keeps the sends still on their way or failed.
      const cached = queryClient.getQueryData<Data>(key)?.pages[0]?.data ?? [];
      const unsent = cached.filter((m) => (m._pending || m._failed) && !page.data.some((d) => d.nonce && d.nonce === m.nonce));
      return unsent.length > 0 ? { ...page, data: [...page.data, ...unsent] } : page;
    },
    getNextPageParam: olderPageOf,
    gcTime: Infinity,
    staleTime: 0,
    refetchOnWindowFocus: false,
  });

  const pages: Pages = query.data?.pages ?? [];
  const { fetchNextPage } = query;

  /**
   * Loads older pages, one after the other, until the message is among them or history ends;
   * `wanted` is asked before each page, so a search nobody waits for any more stops.
   */
  const loadOlderUntil = useCallback(
    async (found: (pages: Pages) => boolean, wanted: () => boolean): Promise<SearchOutcome> => {
      for (;;) {
        const loaded = queryClient.getQueryData<Data>(messagesKey(chatId))?.pages ?? [];
        if (found(loaded)) return "found";
        if (!wanted()) return "abandoned";
        const last = loaded.at(-1);
        if (!last || olderPageOf(last) === undefined) return "absent";
        const result = await fetchNextPage();
        if (result.isError) return "failed";
        // A page that did not come (the query was reset meanwhile) ends the search too.
        if ((result.data?.pages.length ?? 0) <= loaded.length) return found(result.data?.pages ?? []) ? "found" : "absent";
      }
    },
    [queryClient, chatId, fetchNextPage],
  );
  const loadUntil = useCallback(
    (id: Message["id"], wanted: () => boolean) => loadOlderUntil((loaded) => findMessage(loaded, id) !== undefined, wanted),
    [loadOlderUntil],
  );
  /** Loads older pages until `count` messages are loaded (or history ends). */
  const loadAtLeast = useCallback(
    (count: number, wanted: () => boolean) => loadOlderUntil((loaded) => displayedMessages(loaded).length >= count, wanted),
    [loadOlderUntil],
  );
  const messages = useMemo(() => displayedMessages(pages), [pages]);

  /** Applies a change to the latest cached pages. */
  const change = useCallback(
    (update: (pages: Pages) => Pages) => {
      queryClient.setQueryData<Data>(messagesKey(chatId), (data) => {
        const current: Pages = data?.pages ?? [];
        const next = update(current);
        if (next === current) return data;
        const params = data?.pageParams ?? [];
        return { pages: [...next], pageParams: next.map((_, i) => params[i] ?? ({ page: i + 1 } as PageRequest)) };
      });
    },
    [queryClient, chatId],
  );

  const setLastMessage = useCallback(
    (message: Message) => updateChat({ id: chat.id, last_message: { ...message, content: { text: textOf(message) } } }),
    [updateChat, chat.id],
  );

  // Live changes on the chat's own channel.
  const onHeard = useRef<(message: Message) => void>(() => {});
  useChatEvents(chat.ws_channel?.name, {
    "chat.message.sent": (payload) => {
      const message = messageOf(payload);
      if (!message) return;
      change((latest) => withHeard(latest, message, userId));
      setLastMessage(message);
      onHeard.current(message);
    },
    "chat.system.event": (payload) => {
      const message = messageOf(payload);
      if (!message) return;
      change((latest) => withAppended(latest, message));
      onHeard.current(message);
    },
    "chat.message.updated": (payload) => {
      const message = messageOf(payload);
      if (message) change((latest) => withMessage(latest, message.id, (old) => ({ ...old, ...message })));
    },
    "chat.message.deleted": (payload) => {
      const id = (payload as { message_id?: number | string } | null)?.message_id;
      if (id !== undefined) change((latest) => withMessage(latest, id, (old) => ({ ...old, deleted_at: old.deleted_at ?? new Date().toISOString() })));
    },
    "chat.message.reaction.updated": (payload) => {
      const event = payload as { message_id?: number | string; reactions?: unknown } | null;
      if (event?.message_id === undefined) return;
      const reactions = typeof event.reactions === "object" && event.reactions !== null && !Array.isArray(event.reactions) ? (event.reactions as ReactionMap) : {};
      change((latest) => withMessage(latest, event.message_id as number | string, (old) => ({ ...old, reactions })));
    },
  });

  // Typing: the sending side (the receiving side is the registry's).
  const typing = useMemo(() => new TypingSender((isTyping) => void messageService.sendTyping(chatId, isTyping).catch(() => {})), [chatId]);
  useEffect(() => () => typing.stop(), [typing]);

  // Read marks: one marker per view, following the chat. The answer brings the counters down at
  // once, without waiting for its echo on the user's channel.
  const marker = useMemo(
    () =>
      new ReadMarker(
        (markedChat, messageId) =>
          void messageService
            .markAsRead(markedChat, messageId)
            .then((answer) => {
              updateChats(answer);
              const total = unreadTotalOf(answer);
              if (total !== null) syncUnreadCount(total);
              void queryClient.invalidateQueries({ queryKey: notificationKeys.all });
            })
            .catch(() => {}),
        () => document.visibilityState === "visible",
      ),
    [updateChats, syncUnreadCount, queryClient],
  );
  useEffect(() => {
    marker.setChat(chatId);
    return () => marker.setChat(null);
  }, [marker, chatId]);
  useEffect(() => {
    const onVisibility = () => marker.visibilityChanged();
    document.addEventListener("visibilitychange", onVisibility);
    return () => document.removeEventListener("visibilitychange", onVisibility);
  }, [marker]);

  const deliver = useCallback(
    async (pendingId: string, outgoing: OutgoingMessage) => {
      try {
        const sent = await messageService.sendMessage(chatId, outgoing);
        drafts.current.delete(outgoing.nonce);
        if (sent) {
          change((latest) => withConfirmed(latest, pendingId, sent));
          setLastMessage(sent);
        }
      } catch {
        // The text stays on screen, marked as failed, ready to go again.
        change((latest) => withMessage(latest, pendingId, (m) => ({ ...m, _pending: false, _failed: true })));
        toast.error(t("error_sending_message", "Error sending message"));
      }
    },
    [chatId, change, setLastMessage, t],
  );

  const send = useCallback(
    (draft: Draft) => {
      typing.stop();
      const nonce = newNonce();
      const medias = draft.medias ?? [];
      const audio = draft.audio ?? null;
      const parent = draft.parent ?? null;
      const outgoing: OutgoingMessage = { text: draft.text, medias, audio, mentions: draft.mentions ?? [], nonce, parentId: parent?.id ?? null };
      drafts.current.set(nonce, outgoing);
      try {
        const optimistic: Message = {
          id: nonce,
          nonce,
          chat_id: chat.id,
          content: {
            text: draft.text,
            medias: medias.map((file) => ({ url: URL.createObjectURL(file), name: file.name, type: file.type, size: file.size })),
            audio: audio ? { id: "temp-audio", url: URL.createObjectURL(audio.file), duration: audio.duration, size: audio.file.size } : null,
          },
          author: { id: userId ?? undefined, name: user?.name, email: user?.email, profile_picture: user?.profile_photo_path ?? null, color_icon_enterprise: user?.color_icon_enterprise ?? null },
          parent: parent ? { id: parent.id, text: textOf(parent), content_type: "text", author: { id: Number(parent.author?.id), name: parent.author?.name }, deleted_at: parent.deleted_at ?? null } : null,
          sent_at: new Date().toISOString(),
          _pending: true,
        };
        change((latest) => withAppended(latest, optimistic));
        setLastMessage(optimistic);
      } catch (failure) {
        console.error("Falha ao inserir mensagem otimista:", failure);
      }
      void deliver(nonce, outgoing);
    },
    [chat.id, change, deliver, setLastMessage, typing, user, userId],
  );

  /**
   * A message to go out later: nothing enters the list. True once the service has taken it; on a
   * failure the error is shown and the caller keeps what was written.
   */
  const schedule = useCallback(
    async (draft: Draft, scheduledAt: string): Promise<boolean> => {
      typing.stop();
      try {
        await scheduledService.scheduleMessage(
          chatId,
          { text: draft.text, medias: draft.medias ?? [], audio: draft.audio ?? null, mentions: draft.mentions ?? [], parentId: draft.parent?.id ?? null },
          scheduledAt,
        );
        toast.success(t("message_scheduled_success", "Mensagem programada com sucesso!"));
        return true;
      } catch (failure) {
        const detail = isServiceError(failure) ? failure.message : undefined;
        toast.error(t("error_scheduling_message", "Erro ao programar mensagem"), detail ? { description: detail } : undefined);
        return false;
      }
    },
    [chatId, t, typing],
  );

  /** Sends a failed message again, with the same nonce: if the first try did arrive, nothing doubles. */
  const retry = useCallback(
    (message: Message) => {
      const outgoing = message.nonce ? drafts.current.get(message.nonce) : undefined;
      if (!outgoing) return;
      change((latest) => withMessage(latest, message.id, (m) => ({ ...m, _pending: true, _failed: false })));
      void deliver(String(message.id), outgoing);
    },
    [change, deliver],
  );

  const discard = useCallback(
    (message: Message) => {
      if (message.nonce) drafts.current.delete(message.nonce);
      change((latest) => latest.map((page) => ({ ...page, data: page.data.filter((m) => String(m.id) !== String(message.id)) })));
    },
    [change],
  );

  const edit = useCallback(
    async (message: Message, text: string): Promise<boolean> => {
      const trimmed = text.trim();
      if (trimmed === "") return false;
      if (!canChange(message, userId)) {
        toast.error("Não é mais possível editar — passou de 5 minutos");
        return false;
      }
      const before = { text: message.content?.text, edited_at: message.edited_at };
      const apply = (text: string | null | undefined, editedAt: string | null | undefined) =>
        change((latest) => withMessage(latest, message.id, (m) => ({ ...m, content: { ...m.content, text }, edited_at: editedAt })));
      apply(trimmed, new Date().toISOString());
      try {
        await messageService.updateMessage(message.id, trimmed);
        return true;
      } catch (failure) {
        apply(before.text, before.edited_at);
        const status = isServiceError(failure) ? failure.status : 0;
        toast.error(status === 403 ? "Não é mais possível editar — passou de 5 minutos" : "Erro ao editar mensagem");
        return false;
      }
    },
    [change, userId],
  );

  const remove = useCallback(
    async (message: Message) => {
      const before = message.deleted_at ?? null;
      change((latest) => withMessage(latest, message.id, (m) => ({ ...m, deleted_at: new Date().toISOString() })));
      try {
        await messageService.deleteMessage(message.id);
      } catch {
        change((latest) => withMessage(latest, message.id, (m) => ({ ...m, deleted_at: before })));
        toast.error("Erro ao excluir mensagem");
      }
    },
    [change],
  );

  const react = useCallback(
    async (message: Message, emoji: string) => {
      if (userId === null) return;
      const before = message.reactions ?? null;
      change((latest) => withMessage(latest, message.id, (m) => ({ ...m, reactions: toggledReactions(m.reactions, emoji, { id: Number(userId), name: user?.name }) })));
      try {
        await messageService.toggleReaction(message.id, emoji);
      } catch {
        change((latest) => withMessage(latest, message.id, (m) => ({ ...m, reactions: before })));
        toast.error("Erro ao reagir");
      }
    },
    [change, user?.name, userId],
  );

  return {
    messages,
    pages,
    isLoading: query.isPending,
    error: query.error,
    hasOlder: query.hasNextPage,
    isLoadingOlder: query.isFetchingNextPage,
    loadOlder: () => fetchNextPage(),
    loadUntil,
    loadAtLeast,
    find: (id: Message["id"]) => findMessage(pages, id),
    send,
    schedule,
    retry,
    discard,
    edit,
    remove,
    react,
    typing,
    marker,
    onHeard,
    userId,
  };
}

export type Conversation = ReturnType<typeof useConversation>;
