import { Forward } from "lucide-react";
import { useTranslation } from "react-i18next";
import { ChatMarkup } from "../../shared/markup/ChatMarkup";
import { webAddressesOf, type KnownNames } from "../../shared/markup/chatMarkup";
import { AudioPlayer } from "../../shared/audio/AudioPlayer";
import { MediaGrid, safeMediaUrl } from "./MessageMedia";
import { mediasOf, textOf, type Message } from "./messageRecords";
import { cutText, metaLabel, webhookCardOf } from "./messageText";
import { numericDateTime } from "../../shared/dateLabels";
import { parseMessageTime } from "./messageTime";
import { hasPreview, hostOf, httpOnly, useLinkPreview } from "./useLinkPreview";

/** One card per address, fetched once per run and shared by every message that has it. */
function LinkPreviewCard({ url }: { url: string }) {
  const preview = useLinkPreview(url);
  if (preview.isPending) return <p className="text-xs text-zinc-500">Carregando preview…</p>;
  const data = preview.data;
  if (!hasPreview(data)) return null;
  const host = hostOf(url);
  const image = httpOnly(data.image);
  const favicon = httpOnly(data.favicon);
  return (
    <a href={url} target="_blank" rel="noopener noreferrer" data-testid="link-preview" className="mt-1 flex max-w-md gap-2 rounded-lg border-l-4 border-violet-400 bg-zinc-50 p-2 text-left dark:bg-zinc-800">
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="flex items-center gap-1 text-xs text-zinc-500">
          {favicon && <img src={favicon} alt="" className="size-3" />}
          {data.siteName || host}
        </span>
        {data.title && <span className="text-sm font-medium">{data.title}</span>}
        {data.description && <span className="line-clamp-2 text-xs text-zinc-600 dark:text-zinc-300">{data.description}</span>}
      </span>
      {image && <img src={image} alt="" className="size-16 shrink-0 rounded object-cover" loading="lazy" />}
    </a>
  );
}

function ReplyQuote({ message, onJump }: { message: Message; onJump: (id: Message["id"]) => void }) {
  const parent = message.parent;
  if (!parent?.id) return null;
  return (
    <button
      type="button"
      data-testid="reply-quote"
      onClick={() => onJump(parent.id as Message["id"])}
      className="mb-1 flex w-full max-w-md flex-col rounded border-l-4 border-zinc-300 bg-zinc-50 px-2 py-1 text-left text-xs dark:border-zinc-600 dark:bg-zinc-800"
    >
      <span className="font-medium">{parent.author?.name || "Usuário"}</span>
      <span className="text-zinc-600 dark:text-zinc-300">{parent.deleted_at ? "Mensagem original apagada" : cutText(parent.text ?? "")}</span>
    </button>
  );
}

const STATUS_COLOURS: Record<string, string> = {
  success: "border-green-500",
  info: "border-sky-500",
  warning: "border-amber-500",
  error: "border-red-500",
};

function metaValue(value: unknown, language: string | undefined): string {
  if (value === null || value === undefined || value === "") return "—";
  if (typeof value === "object") return JSON.stringify(value);
  const text = String(value);
  if (/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}/.test(text)) {
    const date = parseMessageTime(text);
    return date ? numericDateTime(date, language) : text;
  }
  return text;
}

/** A webhook's card: status colour, title, message and the fields it carries. */
export function WebhookCardView({ message }: { message: Message }) {
  const { t, i18n } = useTranslation();
  const card = webhookCardOf(message);
  const rows: Array<[string, string]> = [];
  if (card.source) rows.push(["Source", card.source]);
  if (card.event) rows.push(["Event", card.event]);
  if (card.type && card.type !== "unknown") rows.push(["Type", card.type]);
  for (const [key, value] of Object.entries(card.meta ?? {}))
    if (!["timestamp", "title", "message"].includes(key)) rows.push([metaLabel(key), metaValue(value, i18n.language)]);
  if (card.timestamp) rows.push(["Time", metaValue(card.timestamp, i18n.language)]);
  const link = httpOnly(card.url);
  return (
    <div data-testid="webhook-card" className={`max-w-md rounded-lg border-l-4 bg-zinc-50 p-2 text-sm dark:bg-zinc-800 ${STATUS_COLOURS[card.status ?? ""] ?? "border-zinc-400"}`}>
      <p className="font-semibold">{card.title || t("chat_page.messages.webhook.default_title", "Webhook received")}</p>
      <ChatMarkup text={card.message || textOf(message)} />
      {rows.length > 0 && (
        <dl className="mt-1 grid grid-cols-[auto_1fr] gap-x-2 text-xs">
          {rows.map(([label, value], index) => (
            <div key={index} className="contents">
              <dt className="text-zinc-500">{label}</dt>
              <dd className="break-all">{value}</dd>
            </div>
          ))}
        </dl>
      )}
      {link && (
        <a href={link} target="_blank" rel="noopener noreferrer" className="mt-1 inline-block text-xs text-sky-700 underline dark:text-sky-300">
          View details
        </a>
      )}
    </div>
  );
}

interface MessageBodyProps {
  message: Message;
  names: KnownNames;
  ownUserId: string | null;
  onJump: (id: Message["id"]) => void;
  onMention?: (userId: string) => void;
  onOpenImage?: (url: string) => void;
}

/** What a message says: the reply quote, text, previews, media, audio and a forwarded block. */
export function MessageBody({ message, names, ownUserId, onJump, onMention, onOpenImage }: MessageBodyProps) {
  const { t } = useTranslation();
  if (message.deleted_at) return <p className="text-sm text-zinc-500 italic">Esta mensagem foi apagada</p>;
  const text = textOf(message);
  const audioUrl = message.content?.audio ? safeMediaUrl(message.content.audio) : null;
  const forwarded = message.forwarded_from;
  return (
    <div className="min-w-0">
      <ReplyQuote message={message} onJump={onJump} />
      {text !== "" && (
        <div className="flex flex-wrap items-end gap-1">
          <ChatMarkup text={text} names={names} ownUserId={ownUserId} onMention={onMention} />
          {message.edited_at && <span className="text-xs text-zinc-500">{t("chat_page.conversation.edited", "(editado)")}</span>}
        </div>
      )}
      {!message._pending && webAddressesOf(text).map((url) => <LinkPreviewCard key={url} url={url} />)}
      {mediasOf(message).length > 0 && <MediaGrid medias={mediasOf(message)} pending={message._pending} onOpenImage={onOpenImage} />}
      {audioUrl && <AudioPlayer url={audioUrl} duration={message.content?.audio?.duration} />}
      {forwarded && (
        <div data-testid="forwarded" className="mt-1 max-w-md rounded border-l-4 border-sky-300 bg-sky-50 px-2 py-1 text-sm dark:bg-sky-950">
          <p className="flex items-center gap-1 text-xs text-zinc-500">
            <Forward className="size-3" aria-hidden />
            {`Encaminhada de ${forwarded.chat?.name || "Usuário"}`}
          </p>
          {forwarded.author?.name && <p className="text-xs font-medium">{forwarded.author.name}</p>}
          {forwarded.text && <ChatMarkup text={forwarded.text} names={names} ownUserId={ownUserId} onMention={onMention} />}
          {Array.isArray(forwarded.medias) && forwarded.medias.length > 0 && <MediaGrid medias={forwarded.medias} />}
          {forwarded.audio && <AudioPlayer url={safeMediaUrl(forwarded.audio)} duration={forwarded.audio.duration} />}
        </div>
      )}
    </div>
  );
}
