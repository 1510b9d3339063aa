import { tz, TZDate } from "@date-fns/tz";
import { format } from "date-fns";
import { formatDate, type DateWords } from "../../../shared/dateLabels";

/**
 * Choosing when a scheduled message goes out. The user picks a calendar day and a wall-clock time
 * of their own time zone; the moment is computed in that zone for that very day, so a day on which
 * the clocks change still goes out at the time chosen, and it travels as an instant in UTC.
 */

/** A calendar day, "yyyy-MM-dd". */
export type CalendarDay = string;
/** A time of day, "HH:mm". */
export type TimeSlot = string;

export const NEEDS_CONTENT_MESSAGE = "Por favor, digite uma mensagem ou adicione um anexo para agendar.";
export const NEEDS_FUTURE_MESSAGE = "Por favor, escolha uma data e hora no futuro.";

/** The device's time zone, e.g. "America/Sao_Paulo". */
export function deviceTimeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || "UTC";
  } catch {
    return "UTC";
  }
}

const pad = (n: number) => String(n).padStart(2, "0");

/** Every quarter of an hour from 00:00 to 23:45. */
export const TIME_SLOTS: readonly TimeSlot[] = Array.from({ length: 96 }, (_, i) => `${pad(Math.floor(i / 4))}:${pad((i % 4) * 15)}`);

/** "9h", "9h15", "0h30". */
export function slotLabel(slot: TimeSlot): string {
  const [hours = "0", minutes = "00"] = slot.split(":");
  return `${Number(hours)}h${minutes === "00" ? "" : minutes}`;
}

export function dayIn(instant: Date, zone: string): CalendarDay {
  return format(instant, "yyyy-MM-dd", { in: tz(zone) });
}

function nextDay(day: CalendarDay): CalendarDay {
  const [y, m, d] = day.split("-").map(Number) as [number, number, number];
  return new Date(Date.UTC(y, m - 1, d + 1)).toISOString().slice(0, 10);
}

/** The next full hour of the zone's clock: the time offered first. */
export function defaultSlot(now: Date, zone: string): TimeSlot {
  const hour = Number(format(now, "H", { in: tz(zone) }));
  return `${pad((hour + 1) % 24)}:00`;
}

/** The date button: "Selecione a data", "Hoje", "Amanhã" or the day and short month ("15 de mar", "Mar 15"). */
export function dayButtonLabel(day: CalendarDay | null, now: Date, zone: string, { t, language }: DateWords): string {
  if (!day) return "Selecione a data";
  const today = dayIn(now, zone);
  if (day === today) return t("dates.today", "Hoje");
  if (day === nextDay(today)) return t("dates.tomorrow", "Amanhã");
  const [y, m, d] = day.split("-").map(Number) as [number, number, number];
  return formatDate(new Date(y, m - 1, d), "dayShortMonth", language);
}

/** The instant at which the zone's clocks show that time on that day. */
export function scheduledInstant(day: CalendarDay, slot: TimeSlot, zone: string): Date {
  const [y, m, d] = day.split("-").map(Number) as [number, number, number];
  const [hours, minutes] = slot.split(":").map(Number) as [number, number];
  return new Date(new TZDate(y, m - 1, d, hours, minutes, zone).getTime());
}

export type ScheduleCheck = { ok: true; scheduledAt: string } | { ok: false; message: string };

/** A schedule is accepted with something to send and a moment after now. */
export function checkSchedule(choice: { hasContent: boolean; day: CalendarDay | null; slot: TimeSlot; zone: string; now: Date }): ScheduleCheck {
  if (!choice.hasContent) return { ok: false, message: NEEDS_CONTENT_MESSAGE };
  if (!choice.day) return { ok: false, message: NEEDS_FUTURE_MESSAGE };
  const instant = scheduledInstant(choice.day, choice.slot, choice.zone);
  if (!(instant.getTime() > choice.now.getTime())) return { ok: false, message: NEEDS_FUTURE_MESSAGE };
  return { ok: true, scheduledAt: instant.toISOString() };
}
