import type { TFunction } from "i18next";
import type { Message, ReactionMap, WebhookCard } from "./messageRecords";
import { mediasOf, textOf } from "./messageRecords";

/** A reply's quote and the composer's reply preview: the text cut at 120 characters. */
export function cutText(text: string, limit = 120): string {
  return text.length > limit ? `${text.slice(0, limit)}…` : text;
}

/** The composer's preview of the message being answered. */
export function replyPreview(message: Message): string {
  const text = textOf(message).trim();
  if (text) return cutText(text);
  const medias = mediasOf(message);
  if (medias.some((m) => (m.type ?? "").startsWith("image/"))) return "Foto";
  const count = medias.length + (message.content?.audio ? 1 : 0);
  if (count > 0) return `${count} ${count === 1 ? "anexo" : "anexos"}`;
  return "(sem conteúdo)";
}

/**
 * Who reacted, for a chip's tooltip: the signed-in user is "Você"; two names joined by "e", up to
 * five as a list, more as the first four "e mais" the rest; then "reagiu com" and the emoji.
 */
export function reactionTooltip(users: ReactionMap[string], emoji: string, ownUserId: number | string | null, t: TFunction): string {
  const names = users.map((u) =>
    ownUserId !== null && String(u.id) === String(ownUserId) ? t("chat_page.reactions.you", "Você") : (u.name ?? t("chat_page.messages.someone", "Alguém")),
  );
  let who: string;
  if (names.length <= 1) who = names[0] ?? "";
  else if (names.length === 2) who = t("chat_page.reactions.two", { first: names[0], second: names[1] });
  else if (names.length <= 5) who = t("chat_page.reactions.list", { names: names.slice(0, -1).join(", "), last: names.at(-1) });
  else who = t("chat_page.reactions.more", { names: names.slice(0, 4).join(", "), count: names.length - 4 });
  return t("chat_page.reactions.reacted", { who, emoji, count: names.length });
}

/** System lines by kind; unknown kinds show nothing. */
export function systemLine(message: Message, t: TFunction): string | null {
  const system = message.system;
  const someone = t("chat_page.messages.someone", "Alguém");
  const actor = message.author?.name || someone;
  const target = system?.target?.name || someone;
  switch (system?.kind) {
    case "member_added":
      return t("chat.system.member_added", { actor, target, defaultValue: "{{actor}} adicionou {{target}} ao canal" });
    case "member_removed":
      return t("chat.system.member_removed", { actor, target, defaultValue: "{{actor}} removeu {{target}} do canal" });
    case "chat_renamed":
      return `${t("chat.system.chat_renamed", { actor, defaultValue: "{{actor}} renomeou o canal para " })}"${system.new_value ?? ""}"`;
    case "chat_description_updated":
      return t("chat.system.chat_description_updated", { actor, defaultValue: "{{actor}} atualizou a descrição do canal" });
    case "chat_visibility_updated": {
      const visibility = String(system.new_value).toLowerCase() === "private" ? t("private", "privado") : t("public", "público");
      return t("chat.system.chat_visibility_updated", { actor, visibility, defaultValue: "{{actor}} mudou a visibilidade para {{visibility}}" });
    }
    default:
      return null;
  }
}

// Emoji with their joiners, variation selectors, skin tones and flag halves, and the status signs.
const LEADING_MARKS = /^[\s\p{Extended_Pictographic}\p{Emoji_Modifier}\p{Regional_Indicator}\u200D\uFE0F\u20E3ℹ✅⚠❌]+/u;

/** A webhook card: from `content.webhook`, else built from the system fields and the text. */
export function webhookCardOf(message: Message): WebhookCard {
  if (message.content?.webhook) return message.content.webhook;
  const text = textOf(message);
  const bold = /\*\*(.+?)\*\*/.exec(text);
  const rest = bold ? text.replace(bold[0], "") : text;
  return {
    source: message.system?.webhook_source,
    event: message.system?.webhook_event,
    type: message.system?.webhook_type,
    status: message.system?.webhook_status,
    title: bold?.[1],
    message: rest.replace(LEADING_MARKS, "").trim(),
  };
}

/** A meta key as a label: separators become spaces, camel case is split, first letter upper. */
export function metaLabel(key: string): string {
  const spaced = key.replace(/[_\-.]+/g, " ").replace(/([a-z])([A-Z])/g, "$1 $2").trim();
  return spaced.charAt(0).toUpperCase() + spaced.slice(1);
}

/** File sizes: "B", then one decimal of "KB", "MB", "GB". */
export function fileSize(bytes: number | null | undefined): string {
  if (typeof bytes !== "number" || !Number.isFinite(bytes) || bytes < 0) return "";
  if (bytes < 1024) return `${bytes} B`;
  const units = ["KB", "MB", "GB"];
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${value.toFixed(1)} ${units[unit]}`;
}

/** A file's extension for its tile: up to 4 characters, ".tar.gz" as one, "FILE" when none. */
export function fileExtension(name: string | null | undefined): string {
  const lower = (name ?? "").toLowerCase();
  if (lower.endsWith(".tar.gz")) return "tar.gz";
  const dot = lower.lastIndexOf(".");
  if (dot <= 0 || dot === lower.length - 1) return "FILE";
  return lower.slice(dot + 1, dot + 5);
}

/** A long name in compact form: the first 14 characters, "…", the last 7. */
export function compactName(name: string): string {
  return name.length > 24 ? `${name.slice(0, 14)}…${name.slice(-7)}` : name;
}
