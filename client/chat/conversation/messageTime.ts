import { calendarDayOffset, dayAtTime, formatDate, hoursMinutes, type DateWords } from "../../shared/dateLabels";
import { parseServiceDate } from "../../shared/serviceDate";

export { hoursMinutes };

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

/** A group header's time: "14:05" today, "Ontem às 14:05", else "5 de mar 14:05" ("Mar 5 14:05"). */
export function headerTime(date: Date, now: Date, { t, language }: DateWords): string {
  const offset = calendarDayOffset(date, now);
  if (offset === 0) return hoursMinutes(date);
  if (offset === -1) return dayAtTime(t("dates.yesterday", "Ontem"), date, t);
  return `${formatDate(date, "dayShortMonth", language)} ${hoursMinutes(date)}`;
}
