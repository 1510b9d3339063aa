import type { MentionEntry } from "../../shared/mentions/MentionTextarea";

/** A voice clip recorded and kept for the next message. */
export interface KeptClip {
  blob: Blob;
  /** Whole seconds, as the recording counter showed them. */
  seconds: number;
  /** An object address of the blob, for the player. */
  url: string;
}

/** What the composer hands to the conversation, which sends or schedules it. */
export interface SendRequest {
  text: string | null;
  medias: File[];
  audio: File | null;
  audio_duration: number | null;
  mentions: MentionEntry[];
  /** ISO date-time in UTC for a scheduled message. */
  scheduled_at: string | null;
}

export const BROADCAST_MENTION: MentionEntry = { type: "mention", value: "todos", user_id: "all", id: "broadcast" };

const EMPTY_LIST_ITEM = /^\s*(?:\d+\.|-)\s*$/;

/** The text to send: list items with nothing written after their mark are dropped, then trimmed. */
export function messageText(value: string): string {
  return value
    .split("\n")
    .filter((line) => !EMPTY_LIST_ITEM.test(line))
    .join("\n")
    .trim();
}

const BROADCAST_WORD = /(?:^|\s)@(?:all|todos)(?![\p{L}\p{N}_])/iu;

/**
 * The mentions a message carries: none in a direct chat; elsewhere "@todos" or "@all" written as
 * plain text counts as mentioning everyone, once.
 */
export function messageMentions(text: string, mentions: readonly MentionEntry[], chatKind: string | undefined): MentionEntry[] {
  if (chatKind === "direct") return [];
  const hasBroadcast = mentions.some((m) => String(m.user_id) === "all");
  return !hasBroadcast && BROADCAST_WORD.test(text) ? [...mentions, BROADCAST_MENTION] : [...mentions];
}

/** A clip's container as recorded; a recorder that reported none made webm. */
export const clipType = (clip: Pick<KeptClip, "blob">) => clip.blob.type || "audio/webm";

/** The file extension that matches an audio type. */
export function audioExtension(type: string): string {
  const lower = type.toLowerCase();
  if (lower.includes("mp4") || lower.includes("m4a")) return "mp4";
  if (lower.includes("ogg")) return "ogg";
  if (lower.includes("mpeg") || lower.includes("mp3")) return "mp3";
  if (lower.includes("wav")) return "wav";
  return "webm";
}

/** Clip 1 is "audio.<ext>", later ones "audio-2.<ext>", "audio-3.<ext>"…, each with its own type. */
export function clipFile(clip: Pick<KeptClip, "blob">, position: number): File {
  const type = clipType(clip);
  const base = position === 1 ? "audio" : `audio-${position}`;
  return new File([clip.blob], `${base}.${audioExtension(type)}`, { type });
}

export interface ComposedMessage {
  value: string;
  mentions: readonly MentionEntry[];
  chatKind: string | undefined;
  files: readonly File[];
  clips: readonly Pick<KeptClip, "blob" | "seconds">[];
  scheduledAt?: string | null;
}

/** True when there is something to send: text, an attachment or a kept clip. */
export function hasContent(message: Pick<ComposedMessage, "value" | "files" | "clips">): boolean {
  return messageText(message.value) !== "" || message.files.length > 0 || message.clips.length > 0;
}

/**
 * The request for a composed message, or null when there is nothing to send. The first clip is
 * the message's audio (at least one second long); the others travel as media after the files.
 */
export function sendRequestOf(message: ComposedMessage): SendRequest | null {
  if (!hasContent(message)) return null;
  const text = messageText(message.value);
  const [first, ...others] = message.clips;
  return {
    text: text === "" ? null : text,
    medias: [...message.files, ...others.map((clip, index) => clipFile(clip, index + 2))],
    audio: first ? clipFile(first, 1) : null,
    audio_duration: first ? Math.max(1, Math.round(first.seconds)) : null,
    mentions: messageMentions(text, message.mentions, message.chatKind),
    scheduled_at: message.scheduledAt ?? null,
  };
}
