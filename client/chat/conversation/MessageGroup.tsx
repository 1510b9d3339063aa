import { AlertCircle, Copy, Download, Forward, MoreHorizontal, Pencil, Reply, RotateCcw, SmilePlus, Trash2, X } from "lucide-react";
import { Popover } from "radix-ui";
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { EnterpriseAvatar } from "../../enterprise/components/EnterpriseAvatar";
import { downloadFile } from "../../shared/downloadFile";
import { EmojiPicker } from "../../shared/emoji/EmojiPicker";
import type { KnownNames } from "../../shared/markup/chatMarkup";
import type { ChatPerson } from "../chatRecords";
import { safeMediaUrl } from "./MessageMedia";
import { PersonAvatar } from "./PersonAvatar";
import { MessageBody, WebhookCardView } from "./MessageBody";
import { isSystemMessage, isWebhookMessage, mediasOf, textOf, type Message } from "./messageRecords";
import { reactionTooltip, systemLine } from "./messageText";
import { headerTime, hoursMinutes, parseMessageTime } from "./messageTime";

const QUICK_REACTIONS = ["👍", "❤️", "😂"];

/**
 * Emoji nobody reacts with here. The emoji data set names the pile of poo "hankey" and the knife
 * "hocho", so both names are listed.
 */
export const HIDDEN_REACTION_EMOJI = [
  "middle_finger",
  "face_with_symbols_on_mouth",
  "gun",
  "skull_and_crossbones",
  "syringe",
  "drop_of_blood",
  "coffin",
  "pile_of_poo",
  "hankey",
  "bomb",
  "knife",
  "hocho",
  "axe",
  "anatomical_heart",
  "lungs",
];

export interface MessageActions {
  ownUserId: string | null;
  names: KnownNames;
  now: Date;
  canChange: (message: Message) => boolean;
  editingId: Message["id"] | null;
  highlightedId: Message["id"] | null;
  onReply: (message: Message) => void;
  onForward: (message: Message) => void;
  onStartEdit: (message: Message) => void;
  onEndEdit: () => void;
  onSaveEdit: (message: Message, text: string) => Promise<boolean>;
  onDelete: (message: Message) => void;
  onReact: (message: Message, emoji: string) => void;
  onRetry: (message: Message) => void;
  onDiscard: (message: Message) => void;
  onJump: (id: Message["id"]) => void;
  /** Arrow keys in an untouched inline editor: edit the next older or newer own message. */
  onMoveEdit?: (direction: "up" | "down") => void;
  onMention?: (userId: string) => void;
  /** A click on an author's name or picture: their profile. */
  onOpenProfile?: (person: ChatPerson) => void;
  onOpenImage?: (url: string) => void;
}

function Avatar({ message }: { message: Message }) {
  const author = message.author;
  return (
    <PersonAvatar
      name={author?.name ?? ""}
      picture={author?.profile_picture ?? author?.photo}
      colour={author?.color_icon_enterprise?.color ?? author?.color}
      letter={author?.color_icon_enterprise?.letter}
      size={32}
    />
  );
}

function Reactions({ message, actions }: { message: Message; actions: MessageActions }) {
  const { t } = useTranslation();
  const entries = Object.entries(message.reactions ?? {}).filter(([, users]) => Array.isArray(users) && users.length > 0);
  if (entries.length === 0) return null;
  return (
    <div className="mt-1 flex flex-wrap gap-1">
      {entries.map(([emoji, users]) => {
        const mine = users.some((u) => actions.ownUserId !== null && String(u.id) === actions.ownUserId);
        return (
          <button
            key={emoji}
            type="button"
            data-testid="reaction-chip"
            aria-pressed={mine}
            title={reactionTooltip(users, emoji, actions.ownUserId, t)}
            onClick={() => actions.onReact(message, emoji)}
            className={`flex items-center gap-1 rounded-full border px-1.5 text-xs ${mine ? "border-violet-500 bg-violet-100 dark:bg-violet-900" : "border-zinc-300 dark:border-zinc-600"}`}
          >
            <span>{emoji}</span>
            <span>{users.length}</span>
          </button>
        );
      })}
    </div>
  );
}

function InlineEditor({ message, actions }: { message: Message; actions: MessageActions }) {
  const { t } = useTranslation();
  const [text, setText] = useState(textOf(message));
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    const element = field.current;
    if (!element) return;
    element.focus();
    element.setSelectionRange(element.value.length, element.value.length);
  }, []);
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Escape") {
      event.preventDefault();
      actions.onEndEdit();
    } else if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      if (text.trim() === "") return;
      void actions.onSaveEdit(message, text).then((saved) => saved && actions.onEndEdit());
    } else if ((event.key === "ArrowUp" || event.key === "ArrowDown") && actions.onMoveEdit && text === textOf(message)) {
      // Only from the first line up or the last line down, and never away from a change.
      if (event.shiftKey || event.altKey || event.ctrlKey || event.metaKey) return;
      const { selectionStart, selectionEnd, value } = event.currentTarget;
      if (selectionStart !== selectionEnd) return;
      const up = event.key === "ArrowUp";
      const atEdge = up ? !value.slice(0, selectionStart).includes("\n") : !value.slice(selectionEnd).includes("\n");
      if (!atEdge) return;
      event.preventDefault();
      actions.onMoveEdit(up ? "up" : "down");
    }
  };
  return (
    <div className="flex flex-col gap-1">
      <textarea ref={field} data-testid="edit-field" aria-label={t("chat_page.conversation.edit_message", "Editar mensagem")} value={text} onChange={(e) => setText(e.currentTarget.value)} onKeyDown={onKeyDown} rows={2} className="w-full resize-none rounded border border-zinc-300 bg-white p-1 text-sm dark:border-zinc-600 dark:bg-zinc-900" />
      <span className="text-xs text-zinc-500">Esc para cancelar · Enter para salvar</span>
    </div>
  );
}

function MessageMenu({ message, actions }: { message: Message; actions: MessageActions }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [picker, setPicker] = useState(false);
  const changeable = actions.canChange(message);
  const text = textOf(message).trim();
  const copy = () => {
    setOpen(false);
    navigator.clipboard.writeText(text).then(
      () => toast.success("Mensagem copiada"),
      () => toast.error("Não foi possível copiar"),
    );
  };
  const item = "flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm hover:bg-zinc-100 disabled:opacity-40 dark:hover:bg-zinc-800";
  return (
    // While a menu or the picker is open the bar stays, though the pointer has left the message.
    <div
      className={`absolute -top-3 right-2 ${open || picker ? "flex" : "hidden"} items-center gap-0.5 rounded-md border border-zinc-200 bg-white p-0.5 shadow-sm group-hover/message:flex group-focus-within/message:flex dark:border-zinc-700 dark:bg-zinc-900`}
      data-testid="message-actions"
    >
      {QUICK_REACTIONS.map((emoji) => (
        <button key={emoji} type="button" aria-label={t("chat_page.conversation.react_with", { emoji, defaultValue: "Reagir com {{emoji}}" })} onClick={() => actions.onReact(message, emoji)} className="rounded px-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
          {emoji}
        </button>
      ))}
      <Popover.Root open={picker} onOpenChange={setPicker}>
        <Popover.Trigger aria-label={t("chat_page.conversation.more_reactions", "Mais reações")} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
          <SmilePlus className="size-4" aria-hidden />
        </Popover.Trigger>
        <Popover.Portal>
          <Popover.Content side="top" align="end" sideOffset={6} className="z-50 rounded-md border border-zinc-200 bg-white shadow-lg dark:border-zinc-700 dark:bg-zinc-900">
            <EmojiPicker
              exclude={HIDDEN_REACTION_EMOJI}
              onPick={(emoji) => {
                setPicker(false);
                actions.onReact(message, emoji.native);
              }}
            />
          </Popover.Content>
        </Popover.Portal>
      </Popover.Root>
      <button type="button" aria-label={t("chat_page.messages.actions.reply", "Reply")} title={t("chat_page.messages.actions.reply", "Reply")} onClick={() => actions.onReply(message)} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
        <Reply className="size-4" aria-hidden />
      </button>
      {mediasOf(message).length > 1 && (
        <button
          type="button"
          aria-label="Salvar todas as mídias"
          title="Salvar todas as mídias"
          className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800"
          onClick={() => {
            toast.info("Iniciando download de todas as mídias");
            for (const media of mediasOf(message)) {
              const url = safeMediaUrl(media);
              if (url) void downloadFile(url, media.name);
            }
          }}
        >
          <Download className="size-4" aria-hidden />
        </button>
      )}
      <button type="button" aria-label={t("chat_page.messages.actions.forward", "Forward")} title={t("chat_page.messages.actions.forward", "Forward")} onClick={() => actions.onForward(message)} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
        <Forward className="size-4" aria-hidden />
      </button>
      <div className="relative">
        <button type="button" aria-label={t("more_actions", "Mais ações")} aria-expanded={open} onClick={() => setOpen((v) => !v)} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
          <MoreHorizontal className="size-4" aria-hidden />
        </button>
        {open && (
          <div role="menu" className="absolute right-0 z-20 mt-1 w-40 rounded-md border border-zinc-200 bg-white py-1 shadow dark:border-zinc-700 dark:bg-zinc-900">
            {changeable && (
              <button role="menuitem" type="button" className={item} onClick={() => { setOpen(false); actions.onStartEdit(message); }}>
                <Pencil className="size-4" aria-hidden /> Editar
              </button>
            )}
            <button role="menuitem" type="button" className={item} disabled={text === ""} onClick={copy}>
              <Copy className="size-4" aria-hidden /> Copiar
            </button>
            <button role="menuitem" type="button" className={item} onClick={() => { setOpen(false); actions.onReply(message); }}>
              <Reply className="size-4" aria-hidden /> {t("chat_page.messages.actions.reply", "Reply")}
            </button>
            <button role="menuitem" type="button" className={item} onClick={() => { setOpen(false); actions.onForward(message); }}>
              <Forward className="size-4" aria-hidden /> {t("chat_page.messages.actions.forward", "Forward")}
            </button>
            {changeable && (
              <button role="menuitem" type="button" className={`${item} text-red-600`} onClick={() => { setOpen(false); actions.onDelete(message); }}>
                <Trash2 className="size-4" aria-hidden /> Excluir
              </button>
            )}
          </div>
        )}
      </div>
    </div>
  );
}

function OneMessage({ message, actions, first }: { message: Message; actions: MessageActions; first: boolean }) {
  const { t } = useTranslation();
  const editing = actions.editingId !== null && String(actions.editingId) === String(message.id);
  const sent = parseMessageTime(message.sent_at);
  const highlighted = actions.highlightedId !== null && String(actions.highlightedId) === String(message.id);
  return (
    <div
      data-testid="message"
      data-message-id={String(message.id)}
      data-pending={message._pending ? "true" : undefined}
      data-failed={message._failed ? "true" : undefined}
      data-highlighted={highlighted ? "true" : undefined}
      className={`group/message relative flex gap-2 rounded px-2 py-0.5 hover:bg-zinc-50 dark:hover:bg-zinc-900 ${highlighted ? "bg-amber-100 dark:bg-amber-900" : ""} ${message._pending ? "opacity-70" : ""}`}
    >
      {!first && <span className="w-8 shrink-0 pt-0.5 text-right text-[10px] text-zinc-400 opacity-0 group-hover/message:opacity-100">{sent ? hoursMinutes(sent) : ""}</span>}
      {first && <span className="w-8 shrink-0" />}
      <div className="min-w-0 flex-1">
        {editing ? (
          <InlineEditor message={message} actions={actions} />
        ) : (
          <MessageBody message={message} names={actions.names} ownUserId={actions.ownUserId} onJump={actions.onJump} onMention={actions.onMention} onOpenImage={actions.onOpenImage} />
        )}
        {message._failed && (
          <p role="alert" className="mt-0.5 flex items-center gap-2 text-xs text-red-600">
            <AlertCircle className="size-3" aria-hidden />
            {t("error_sending_message", "Error sending message")}
            <button type="button" className="flex items-center gap-0.5 underline" onClick={() => actions.onRetry(message)}>
              <RotateCcw className="size-3" aria-hidden /> Tentar novamente
            </button>
            <button type="button" className="flex items-center gap-0.5 underline" onClick={() => actions.onDiscard(message)}>
              <X className="size-3" aria-hidden /> Descartar
            </button>
          </p>
        )}
        {!message.deleted_at && <Reactions message={message} actions={actions} />}
      </div>
      {!message.deleted_at && !message._pending && !message._failed && !editing && <MessageMenu message={message} actions={actions} />}
    </div>
  );
}

/** A webhook's message, under the enterprise's avatar and name with its time. */
function WebhookGroup({ message, actions }: { message: Message; actions: MessageActions }) {
  const { t, i18n } = useTranslation();
  const { enterprise } = useEnterpriseContext();
  const sent = parseMessageTime(message.sent_at);
  return (
    <div
      className={`flex gap-2 rounded px-4 py-1 ${actions.highlightedId !== null && String(actions.highlightedId) === String(message.id) ? "bg-amber-100 dark:bg-amber-900" : ""}`}
      data-testid="message"
      data-message-id={String(message.id)}
    >
      {enterprise ? (
        <EnterpriseAvatar name={enterprise.name} photo={enterprise.photo} color={enterprise.color} size={32} />
      ) : (
        <span className="flex size-8 shrink-0 items-center justify-center rounded-full bg-zinc-700 text-xs text-white">W</span>
      )}
      <div className="min-w-0">
        <p className="flex items-center gap-2">
          <span className="text-sm font-semibold">{enterprise?.name || "Webhook"}</span>
          <span className="text-xs text-zinc-500" data-testid="webhook-time">
            {sent ? headerTime(sent, actions.now, { t, language: i18n.language }) : ""}
          </span>
        </p>
        <WebhookCardView message={message} />
      </div>
    </div>
  );
}

/** A group: one author's consecutive messages under one header, or a system line, or a webhook card. */
export function MessageGroup({ messages, actions }: { messages: Message[]; actions: MessageActions }) {
  const { t, i18n } = useTranslation();
  const first = messages[0]!;
  if (isSystemMessage(first)) {
    const line = systemLine(first, t);
    return line ? (
      <p data-testid="system-message" data-message-id={String(first.id)} className="px-4 py-1 text-center text-xs text-zinc-500">
        {line}
      </p>
    ) : null;
  }
  if (isWebhookMessage(first)) return <WebhookGroup message={first} actions={actions} />;
  const sent = parseMessageTime(first.sent_at);
  // Only an author with an id has a profile: people are told apart by id.
  const author = first.author && first.author.id !== undefined && first.author.id !== null && first.author.id !== "" ? first.author : null;
  return (
    <div data-testid="message-group" className="flex flex-col px-2 pt-2">
      <div className="flex items-center gap-2 px-2">
        {author && actions.onOpenProfile ? (
          <>
            <button type="button" aria-label={t("chat_page.conversation.author_profile", { name: author.name || "Usuário", defaultValue: "Perfil de {{name}}" })} onClick={() => actions.onOpenProfile?.(author)} className="rounded-full">
              <Avatar message={first} />
            </button>
            <button type="button" data-testid="message-author" onClick={() => actions.onOpenProfile?.(author)} className="text-sm font-semibold hover:underline">
              {author.name || "Usuário"}
            </button>
          </>
        ) : (
          <>
            <Avatar message={first} />
            <span className="text-sm font-semibold" data-testid="message-author">{first.author?.name || "Usuário"}</span>
          </>
        )}
        <span className="text-xs text-zinc-500">{sent ? headerTime(sent, actions.now, { t, language: i18n.language }) : ""}</span>
      </div>
      {messages.map((message, index) => (
        <OneMessage key={String(message.id)} message={message} actions={actions} first={index === 0} />
      ))}
    </div>
  );
}
