import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { ConfirmDialog } from "../../enterprise/components/Dialogs";
import { useEnterprisePeopleQuery } from "../chatQueries";
import type { ChatDetail, ChatPerson } from "../chatRecords";
import { useChat } from "../registry/ChatProvider";
import { Composer, type ComposerHandle } from "../composer/Composer";
import type { SendRequest } from "../composer/sendRequest";
import { useFileDrop } from "../composer/useFileDrop";
import { useChatActions } from "../useChatActions";
import { ConversationEmpty } from "./ConversationHeader";
import { firstUnreadOf, messageRows, unreadLabel } from "./grouping";
import type { MessageActions } from "./MessageGroup";
import { ForwardDialog } from "./ForwardDialog";
import { MediaViewer, type ViewerItem } from "./MediaViewer";
import { MessageList } from "./MessageList";
import { useOpenProfile } from "./ProfilePanel";
import { safeMediaUrl } from "./MessageMedia";
import { mediasOf, textOf, type Message } from "./messageRecords";
import { typingLabel } from "./typingSender";
import { nextEditTarget } from "./editNavigation";
import { knownNamesOf } from "./knownNames";
import { canChange, useConversation, type Draft } from "./useConversation";

const COMPOSER_SPACE_PX = 50;
const HIGHLIGHT_MS = 2_000;
/** How many unread messages an opening chat loads at most to show the first of them. */
const MAX_UNREAD_LOADED_AT_OPENING = 200;
export const NOT_LOADED_MESSAGE = "Role as mensagens para cima para carregar o histórico e clique na pesquisa novamente.";

/** A request to show one message, e.g. from search; a new `token` repeats the request for the same message. */
export interface JumpRequest {
  messageId: Message["id"];
  token: string;
}

/** Every image and video of the loaded messages' own media, in display order. */
function viewerItems(messages: readonly Message[]): ViewerItem[] {
  const items: ViewerItem[] = [];
  for (const message of messages) {
    if (message.deleted_at) continue;
    for (const media of mediasOf(message)) {
      const kind = (media.type ?? "").split("/")[0];
      const url = safeMediaUrl(media);
      if (url && (kind === "image" || kind === "video")) items.push({ url, kind, name: media.name || "arquivo" });
    }
  }
  return items;
}

interface ConversationViewProps {
  chat: ChatDetail;
  jump?: JumpRequest | null;
  /** The environment's members, whose names mentions may carry in an environment's chat. */
  environmentMembers?: readonly ChatPerson[];
}

/** A chat's messages with the composer: the view the messages page and the environment panel show. */
export function ConversationView({ chat, jump = null, environmentMembers }: ConversationViewProps) {
  const { t, i18n } = useTranslation();
  const { chats, typingByChatId } = useChat();
  const { enterprise } = useEnterpriseContext();
  const people = useEnterprisePeopleQuery(chat.kind === "direct" ? (enterprise?.id ?? null) : null);
  const { openExistingDirectChat } = useChatActions();
  const openProfile = useOpenProfile();
  const conversation = useConversation(chat);
  const { messages, userId } = conversation;
  const chatId = String(chat.id);
  const ownUserId = userId === null ? null : String(userId);

  // The unread count as it was when the chat opened decides where the divider goes, once.
  const openedUnread = useRef<number | null>(null);
  const [firstUnreadId, setFirstUnreadId] = useState<Message["id"] | null>(null);
  const [openAt, setOpenAt] = useState<"unread" | "bottom" | "message" | null>(null);
  const [replyTo, setReplyTo] = useState<Message | null>(null);
  const [editingId, setEditingId] = useState<Message["id"] | null>(null);
  const [highlightedId, setHighlightedId] = useState<Message["id"] | null>(null);
  const [scrollSignal, setScrollSignal] = useState(0);
  const isAtBottom = useRef(true);
  const composer = useRef<ComposerHandle>(null);

  const currentUnread = chats[chatId]?.unread_messages ?? chat.unread_messages ?? 0;
  if (openedUnread.current === null) openedUnread.current = currentUnread;

  // Asking again for the message already highlighted brings it back into view too.
  const [focusSignal, setFocusSignal] = useState(0);
  const highlight = (id: Message["id"]) => {
    setHighlightedId(id);
    setFocusSignal((n) => n + 1);
    setTimeout(() => setHighlightedId((current) => (current === id ? null : current)), HIGHLIGHT_MS);
  };

  // A chat with more unread messages than its first page holds loads older pages first (up to a
  // bound), so that it opens at its first unread message rather than past them at the bottom.
  const unreadLoading = useRef<"no" | "running" | "done">("no");
  useEffect(() => () => void (unreadLoading.current = "done"), []);
  const [unreadLoaded, setUnreadLoaded] = useState(0);

  // A jump asked for at opening decides where the list opens; later ones scroll the open list.
  const handledJump = useRef<string | null>(null);
  useEffect(() => {
    if (conversation.isLoading || unreadLoading.current === "running") return;
    const pending = jump && handledJump.current !== jump.token ? jump : null;
    const unread = Math.min(openedUnread.current ?? 0, MAX_UNREAD_LOADED_AT_OPENING);
    if (openAt === null && !pending && unreadLoading.current === "no" && unread > messages.length && conversation.hasOlder) {
      unreadLoading.current = "running";
      void conversation.loadAtLeast(unread, () => unreadLoading.current === "running").finally(() => {
        if (unreadLoading.current !== "running") return;
        unreadLoading.current = "done";
        setUnreadLoaded((n) => n + 1);
      });
      return;
    }
    if (pending) handledJump.current = pending.token;
    const target = pending && conversation.find(pending.messageId) ? pending.messageId : null;
    if (pending && target === null) toast.error(NOT_LOADED_MESSAGE);
    if (openAt === null) {
      // More unread than could be loaded: every message loaded is unread.
      const first = firstUnreadOf(messages, Math.min(openedUnread.current ?? 0, messages.length));
      setFirstUnreadId(first);
      if (target !== null) highlight(target);
      setOpenAt(target !== null ? "message" : first !== null ? "unread" : "bottom");
    } else if (target !== null) highlight(target);
  }, [conversation.isLoading, messages, openAt, jump, unreadLoaded]);

  // Messages heard live scroll to the bottom only when the user is there.
  conversation.onHeard.current = () => {
    if (isAtBottom.current) setScrollSignal((n) => n + 1);
  };

  const now = useMemo(() => new Date(), [messages]);
  const rows = useMemo(() => messageRows(messages, firstUnreadId, now, { t, language: i18n.language }), [messages, firstUnreadId, now, t, i18n.language]);
  const names = useMemo(() => knownNamesOf(chat, { enterprisePeople: people.data, environmentMembers }), [chat, people.data, environmentMembers]);
  const dividerCount = Math.min(currentUnread, openedUnread.current ?? 0);

  // A reply's original may be pages back: they are loaded until it shows up. A newer jump, or
  // leaving the view, ends the search.
  const jumpRun = useRef(0);
  useEffect(() => () => void (jumpRun.current += 1), []);
  const jumpTo = (id: Message["id"]) => {
    const run = ++jumpRun.current;
    if (conversation.find(id)) return highlight(id);
    // The view holds still while the pages come in above, instead of following the bottom.
    isAtBottom.current = false;
    void conversation.loadUntil(id, () => jumpRun.current === run).then((outcome) => {
      if (jumpRun.current !== run) return;
      if (outcome === "found") highlight(id);
      else if (outcome === "failed") toast.error("Não foi possível carregar as mensagens.");
      else if (outcome === "absent") toast.info("Mensagem original não está visível");
    });
  };

  /** The arrows move the editing along own text messages still inside the edit window. */
  const moveEditing = (direction: "up" | "down") => {
    const next = nextEditTarget(messages, (m) => canChange(m, userId) && textOf(m) !== "", editingId, direction);
    if (next !== null) setEditingId(next);
    else if (editingId !== null) {
      setEditingId(null);
      composer.current?.focus();
    }
  };

  const actions: MessageActions = {
    ownUserId,
    names,
    now,
    canChange: (message) => canChange(message, userId),
    editingId,
    highlightedId,
    onReply: (message) => {
      setReplyTo(message);
      composer.current?.focus();
    },
    onForward: (message) => setForwarding(message),
    onStartEdit: (message) => {
      if (!canChange(message, userId)) {
        toast.error("Não é mais possível editar — passou de 5 minutos");
        return;
      }
      setEditingId(message.id);
    },
    onEndEdit: () => {
      setEditingId(null);
      composer.current?.focus();
    },
    onSaveEdit: (message, text) => conversation.edit(message, text),
    onDelete: (message) => setDeleting(message),
    onReact: (message, emoji) => void conversation.react(message, emoji),
    onRetry: (message) => conversation.retry(message),
    onDiscard: (message) => conversation.discard(message),
    onJump: jumpTo,
    onMoveEdit: moveEditing,
    // Mentions carry the person's id: the direct chat already there with them opens.
    onMention: (mentionedId) => openExistingDirectChat({ id: mentionedId }),
    onOpenProfile: openProfile ? (person) => openProfile(person, chat) : undefined,
    onOpenImage: (url) => {
      const items = viewerItems(messages);
      setViewing({ items, start: Math.max(0, items.findIndex((item) => item.url === url)) });
    },
  };

  const typingNames = (typingByChatId[chatId] ?? []).filter((u) => String(u.id) !== ownUserId).map((u) => u.name);
  const onlyAdmins = chat.settings?.only_admins_can_post === true;
  const myRole = (chat.participants ?? []).find((p) => p?.user?.id !== undefined && String(p.user.id) === ownUserId)?.role;
  const composerBlocked = chat.is_blocked
    ? "Esta conversa está bloqueada. A conexão foi encerrada e não é mais possível enviar mensagens."
    : onlyAdmins && (myRole === undefined || myRole === "member")
      ? "Apenas admins podem enviar mensagens neste canal"
      : null;

  /** A message from the composer: scheduled ones go to the service alone, others show at once. */
  const send = async (request: SendRequest): Promise<boolean> => {
    const draft: Draft = {
      text: request.text ?? "",
      medias: request.medias,
      audio: request.audio ? { file: request.audio, duration: request.audio_duration ?? 1 } : null,
      mentions: request.mentions.map((mention) => mention.user_id),
      parent: replyTo,
    };
    if (request.scheduled_at) {
      const scheduled = await conversation.schedule(draft, request.scheduled_at);
      if (scheduled) setReplyTo(null);
      return scheduled;
    }
    conversation.send(draft);
    setReplyTo(null);
    setFirstUnreadId(null);
    isAtBottom.current = true;
    setScrollSignal((n) => n + 1);
    return true;
  };

  // A printable key pressed outside any field goes to the composer.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.metaKey || event.ctrlKey || event.altKey || event.key.length !== 1) return;
      const target = event.target as HTMLElement | null;
      if (target && (target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName))) return;
      composer.current?.focus();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  const drop = useFileDrop((files) => composer.current?.addFiles(files));
  const [viewing, setViewing] = useState<{ items: ViewerItem[]; start: number } | null>(null);
  const [forwarding, setForwarding] = useState<Message | null>(null);
  const [deleting, setDeleting] = useState<Message | null>(null);

  return (
    <div className="relative flex min-h-0 flex-1 flex-col" data-testid="conversation-view" {...drop.handlers}>
      {conversation.isLoading ? (
        <p className="p-6 text-sm text-zinc-500">{t("chat_page.sidebar.loading")}</p>
      ) : conversation.error && messages.length === 0 ? (
        <p className="p-6 text-sm text-red-600" role="alert">
          {t("chat_page.conversation.load_failed", "Não foi possível carregar as mensagens.")}
        </p>
      ) : messages.length === 0 ? (
        <ConversationEmpty chat={chat} />
      ) : (
        <MessageList
          rows={rows}
          actions={actions}
          hasOlder={conversation.hasOlder}
          isLoadingOlder={conversation.isLoadingOlder}
          loadOlder={conversation.loadOlder}
          unreadDivider={
            dividerCount > 0 ? (
              <div className="flex items-center gap-2 px-4 py-1 text-xs font-medium text-red-600" data-testid="unread-divider">
                <span className="h-px flex-1 bg-red-300" />
                {unreadLabel(dividerCount, t)}
                <span className="h-px flex-1 bg-red-300" />
              </div>
            ) : null
          }
          bottomSpace={COMPOSER_SPACE_PX}
          openAt={openAt}
          onSeen={(message) => conversation.marker.report(message)}
          scrollToBottomSignal={scrollSignal}
          focusId={highlightedId}
          focusSignal={focusSignal}
          isAtBottomRef={isAtBottom}
        />
      )}
      {forwarding && <ForwardDialog message={forwarding} onClose={() => setForwarding(null)} />}
      <ConfirmDialog
        open={deleting !== null}
        title="Excluir mensagem?"
        description="Esta ação não pode ser desfeita. A mensagem será apagada para todos os participantes."
        confirmLabel={t("delete_message_confirm", "Excluir")}
        cancelLabel={t("cancel")}
        danger
        onConfirm={() => {
          if (deleting) void conversation.remove(deleting);
          setDeleting(null);
        }}
        onOpenChange={(open) => !open && setDeleting(null)}
      />
      {viewing && <MediaViewer items={viewing.items} start={viewing.start} onClose={() => setViewing(null)} />}
      {drop.over && (
        <div className="pointer-events-none absolute inset-0 z-30 flex items-center justify-center bg-violet-50/80 text-sm font-medium text-violet-800 dark:bg-violet-950/80 dark:text-violet-100">
          {t("release_to_attach", "Release to attach")}
        </div>
      )}
      {composerBlocked ? (
        <p className="border-t border-zinc-200 p-4 text-center text-sm text-zinc-500 dark:border-zinc-800" data-testid="composer-blocked">
          {composerBlocked}
        </p>
      ) : (
        <Composer
          key={chatId}
          ref={composer}
          chat={chat}
          replyTo={replyTo}
          onCancelReply={() => setReplyTo(null)}
          typingLine={typingLabel(typingNames)}
          onTyping={(hasText) => (hasText ? conversation.typing.keystroke() : conversation.typing.stop())}
          onEmptyArrow={moveEditing}
          onSend={send}
        />
      )}
    </div>
  );
}
