import { readJson, writeJson } from "../../core/storage";

/** Emoji chosen lately, most recent first, shared by every picker of the app. */
export const RECENT_EMOJI_KEY = "chat:emoji-recently-used";
export const MAX_RECENT_EMOJI = 24;

/** What is stored, with anything that is not a list of texts ignored. */
export function readRecentEmoji(): string[] {
  const stored = readJson<unknown>("local", RECENT_EMOJI_KEY);
  if (!Array.isArray(stored)) return [];
  return stored.filter((entry): entry is string => typeof entry === "string" && entry !== "").slice(0, MAX_RECENT_EMOJI);
}

export function rememberEmoji(id: string): string[] {
  const recent = [id, ...readRecentEmoji().filter((entry) => entry !== id)].slice(0, MAX_RECENT_EMOJI);
  writeJson("local", RECENT_EMOJI_KEY, recent);
  return recent;
}
