import { calendarDayOffset, dayAtTime, formatDate, hoursMinutes, type DateWords } from "../../shared/dateLabels";
import { parseServiceDate } from "../../shared/serviceDate";
import { firstMatchAt } from "./highlight";
import type { MessageHit } from "./searchRecords";

export const SNIPPET_RADIUS = 100;
export const PAGE_SIZE = 20;

export function hitText(hit: MessageHit): string {
  if (typeof hit.message === "string") return hit.message;
  if (typeof hit.content === "string") return hit.content;
  return typeof hit.content?.text === "string" ? hit.content.text : "";
}

/** The text cut to 100 characters on each side of the first match, with "..." where cut. */
export function snippetAround(text: string, query: string, radius = SNIPPET_RADIUS): string {
  const at = firstMatchAt(text, query);
  if (at < 0) return text.length > radius * 2 ? `${text.slice(0, radius * 2)}...` : text;
  const start = Math.max(0, at - radius);
  const end = Math.min(text.length, at + query.trim().length + radius);
  return `${start > 0 ? "..." : ""}${text.slice(start, end)}${end < text.length ? "..." : ""}`;
}

/** Times with an offset ("…Z") are instants; the others are local wall-clock times. */
export function hitDate(value: string | null | undefined): Date | null {
  if (!value) return null;
  if (/(?:Z|[+-]\d{2}:?\d{2})$/.test(value.trim())) {
    const date = new Date(value);
    return Number.isNaN(date.getTime()) ? null : date;
  }
  return parseServiceDate(value);
}

/** "Hoje às 09:05", "Ontem às 18:40", else "3 de mar, 09:05" ("Mar 3, 09:05"). */
export function hitDateLabel(date: Date | null, now: Date, { t, language }: DateWords): string {
  if (!date) return "";
  const days = calendarDayOffset(date, now);
  if (days === 0) return dayAtTime(t("dates.today", "Hoje"), date, t);
  if (days === -1) return dayAtTime(t("dates.yesterday", "Ontem"), date, t);
  return `${formatDate(date, "dayShortMonth", language)}, ${hoursMinutes(date)}`;
}

/** Where a hit was said: "# canal", the environment's name, or the direct-message label. */
export function placeLabel(kind: string | null | undefined, name: string, directLabel: string): string {
  if (kind === "channel") return `# ${name}`;
  if (kind === "direct") return directLabel;
  return name;
}

export interface LabelledHit extends MessageHit {
  chatId: string;
  chatName: string;
  chatKind: string | null;
}

/** Hits of several chats as one list: empty texts dropped, newest first. */
export function mergeHits(groups: Array<{ chatId: string; chatName: string; chatKind: string | null; hits: MessageHit[] }>): LabelledHit[] {
  const all = groups.flatMap((group) =>
    group.hits.filter((hit) => hitText(hit).trim() !== "").map((hit) => ({ ...hit, chatId: group.chatId, chatName: group.chatName, chatKind: group.chatKind })),
  );
  const time = (hit: MessageHit) => hitDate(hit.created_at)?.getTime() ?? 0;
  return all.sort((a, b) => time(b) - time(a));
}

export function pageOf<T>(items: T[], page: number, size = PAGE_SIZE): { items: T[]; lastPage: number } {
  const lastPage = Math.max(1, Math.ceil(items.length / size));
  const current = Math.min(Math.max(1, page), lastPage);
  return { items: items.slice((current - 1) * size, current * size), lastPage };
}

/** The page number of an address (`page` absent or not a positive whole number means 1). */
export function pageParam(value: string | null): number {
  const page = Number(value);
  return Number.isInteger(page) && page > 0 ? page : 1;
}
