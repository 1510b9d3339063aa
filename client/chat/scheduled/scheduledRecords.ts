import type { TFunction } from "i18next";
import { calendarDayOffset, dayAtTime, formatDate, type DateWords } from "../../shared/dateLabels";
import type { MediaEntry } from "../conversation/messageRecords";

/** Scheduled messages as the work service lists them (every field may be missing). */
export interface ScheduledMessage {
  id: number | string;
  chat_id?: number | string;
  content?: {
    text?: string | null;
    medias?: MediaEntry[] | null;
    audio?: { duration?: number | null } | null;
    audio_duration?: number | null;
  } | null;
  scheduled_at?: string | null;
  status?: string | null;
  author?: { id?: number | string; name?: string | null } | null;
  message_id?: number | string | null;
}

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);

/** One entry from outside, or null without an id. */
export function scheduledMessageOf(value: unknown): ScheduledMessage | null {
  if (!isRecord(value)) return null;
  const id = value.id;
  if (!((typeof id === "number" && Number.isFinite(id)) || (typeof id === "string" && id !== ""))) return null;
  return {
    ...(value as unknown as ScheduledMessage),
    content: isRecord(value.content) ? (value.content as ScheduledMessage["content"]) : null,
    author: isRecord(value.author) ? (value.author as ScheduledMessage["author"]) : null,
  };
}

/** The list of an answer: `data` itself, or a page of it. */
export function scheduledListOf(body: unknown): ScheduledMessage[] {
  const data = isRecord(body) ? body.data : null;
  const list = Array.isArray(data) ? data : isRecord(data) && Array.isArray(data.data) ? data.data : [];
  return list.map(scheduledMessageOf).filter((m): m is ScheduledMessage => m !== null);
}

/** A schedule time: an instant; one written without a zone is UTC, and a space may stand for the "T". */
export function scheduledTime(value: unknown): Date | null {
  if (typeof value !== "string") return null;
  const match = /^(\d{4}-\d{2}-\d{2})[ T](\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?)(Z|[+-]\d{2}:?\d{2})?$/.exec(value.trim());
  if (!match) return null;
  const date = new Date(`${match[1]}T${match[2]}${match[3] ?? "Z"}`);
  return Number.isNaN(date.getTime()) ? null : date;
}

export type ScheduleState = "scheduled" | "sent";

/** Which list an entry belongs to; statuses of neither (a failure, for one) show in none. */
export function scheduleState(status: unknown): ScheduleState | null {
  if (status === null || status === undefined || status === "" || status === "pending" || status === "waiting") return "scheduled";
  if (status === "sent" || status === "success" || status === "completed") return "sent";
  return null;
}

/** The scheduled and the sent lists, each in order of schedule time. */
export function splitScheduled(entries: readonly ScheduledMessage[]): { scheduled: ScheduledMessage[]; sent: ScheduledMessage[] } {
  const ordered = [...entries].sort((a, b) => (scheduledTime(a.scheduled_at)?.getTime() ?? 0) - (scheduledTime(b.scheduled_at)?.getTime() ?? 0));
  return {
    scheduled: ordered.filter((entry) => scheduleState(entry.status) === "scheduled"),
    sent: ordered.filter((entry) => scheduleState(entry.status) === "sent"),
  };
}

const seconds = (value: unknown) => (typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.round(value) : null);

/** What a row says about the message: "Áudio (12s)", "3 arquivos", its text, else "Mensagem". */
export function scheduledSummary(entry: ScheduledMessage, t: TFunction): string {
  const content = entry.content ?? {};
  const text = typeof content.text === "string" ? content.text.trim() : "";
  const medias = Array.isArray(content.medias) ? content.medias : [];
  if (isRecord(content.audio)) {
    const known = seconds(content.audio.duration) ?? seconds(content.audio_duration);
    return known === null ? t("chat_page.scheduled.summary.audio", "Áudio") : t("chat_page.scheduled.summary.audio_seconds", { seconds: known });
  }
  if (medias.length > 0) return text || t("chat_page.scheduled.summary.files", { count: medias.length });
  if (text) return text;
  if (seconds(content.audio_duration) !== null) return t("chat_page.scheduled.summary.audio", "Áudio");
  return t("chat_page.scheduled.summary.message", "Mensagem");
}

const pad = (n: number) => String(n).padStart(2, "0");

/** When a scheduled message goes out: "Hoje às 14:05", "Amanhã às 09:00", "3 de março às 10:30". */
export function scheduledTimeLabel(date: Date, now: Date, { t, language }: DateWords): string {
  const days = calendarDayOffset(date, now);
  const day = days === 0 ? t("dates.today", "Hoje") : days === 1 ? t("dates.tomorrow", "Amanhã") : formatDate(date, "dayMonth", language);
  return dayAtTime(day, date, t);
}

/** A sent message's time: "14h05", or "14h" on the hour. */
export function sentTimeLabel(date: Date): string {
  return `${date.getHours()}h${date.getMinutes() === 0 ? "" : pad(date.getMinutes())}`;
}

export interface DayGroup<T> {
  label: string;
  entries: T[];
}

/** The day heading of the sent list: "Hoje", "Ontem", else "Segunda-feira, 3 de março". */
export function sentDayLabel(date: Date, now: Date, { t, language }: DateWords): string {
  const days = calendarDayOffset(date, now);
  if (days === 0) return t("dates.today", "Hoje");
  if (days === -1) return t("dates.yesterday", "Ontem");
  return formatDate(date, "weekdayDayMonth", language);
}

/** Sent entries grouped by their local calendar day, in the order given. */
export function groupByDay(entries: readonly ScheduledMessage[], now: Date, words: DateWords): DayGroup<ScheduledMessage>[] {
  const groups: DayGroup<ScheduledMessage>[] = [];
  let lastKey: string | null = null;
  for (const entry of entries) {
    const date = scheduledTime(entry.scheduled_at);
    const key = date ? `${date.getFullYear()}-${date.getMonth()}-${date.getDate()}` : "";
    if (key !== lastKey) {
      groups.push({ label: date ? sentDayLabel(date, now, words) : "", entries: [] });
      lastKey = key;
    }
    groups.at(-1)!.entries.push(entry);
  }
  return groups;
}
