import { parseServiceDate } from "../../shared/serviceDate";

/**
 * A message time: ISO date-times with a zone ("…Z", "…-03:00") are exact instants; the
 * service's plain form is local time.
 */
export function parseMessageTime(value: unknown): Date | null {
  if (typeof value !== "string") return null;
  if (/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:?\d{2})$/.test(value.trim())) {
    const date = new Date(value.trim());
    return Number.isNaN(date.getTime()) ? null : date;
  }
  return parseServiceDate(value);
}

export const timeOf = (value: unknown): number => parseMessageTime(value)?.getTime() ?? 0;

function startOfDay(date: Date): number {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
}

/** Whole calendar days from `date` to `now` (0 today, 1 yesterday). */
export function daysAgo(date: Date, now: Date): number {
  return Math.round((startOfDay(now) - startOfDay(date)) / 86_400_000);
}

const pad = (n: number) => String(n).padStart(2, "0");
export const hoursMinutes = (date: Date) => `${pad(date.getHours())}:${pad(date.getMinutes())}`;

const longDay = new Intl.DateTimeFormat("pt-BR", { day: "2-digit", month: "long", year: "numeric" });
const shortDay = new Intl.DateTimeFormat("pt-BR", { day: "2-digit", month: "short" });

/** The day separator: "Hoje", "Ontem", else "05 de março de 2026". */
export function dayLabel(date: Date, now: Date): string {
  const days = daysAgo(date, now);
  if (days === 0) return "Hoje";
  if (days === 1) return "Ontem";
  return longDay.format(date);
}

/** A group header's time: "14:05" today, "Ontem às 14:05", else "05 de mar. 14:05". */
export function headerTime(date: Date, now: Date): string {
  const days = daysAgo(date, now);
  if (days === 0) return hoursMinutes(date);
  if (days === 1) return `Ontem às ${hoursMinutes(date)}`;
  return `${shortDay.format(date)} ${hoursMinutes(date)}`;
}
