import { format, type Locale } from "date-fns";
import { enUS, ptBR } from "date-fns/locale";
import type { TFunction } from "i18next";
import { requestLanguage, type LanguageCode } from "../core/i18n/languages";

/**
 * Dates as the interface language writes them: its month and weekday names in its own order
 * ("05 de março de 2026", "March 5, 2026"), and the words for nearby days from the translations.
 * Times stay on the 24-hour clock in both languages.
 */

/** What a label needs from the interface: the translations and the current language. */
export interface DateWords {
  t: TFunction;
  language: string | undefined;
}

export type DateForm = "long" | "dayMonth" | "dayShortMonth" | "weekdayDayMonth" | "numeric";

const PATTERNS: Record<LanguageCode, Record<DateForm, string>> = {
  "pt-BR": {
    long: "dd 'de' MMMM 'de' yyyy",
    dayMonth: "d 'de' MMMM",
    dayShortMonth: "d 'de' MMM",
    weekdayDayMonth: "EEEE, d 'de' MMMM",
    numeric: "dd/MM/yyyy",
  },
  en: {
    long: "MMMM d, yyyy",
    dayMonth: "MMMM d",
    dayShortMonth: "MMM d",
    weekdayDayMonth: "EEEE, MMMM d",
    numeric: "MM/dd/yyyy",
  },
};

const LOCALES: Record<LanguageCode, Locale> = { "pt-BR": ptBR, en: enUS };

/** The language dates are written in: English for any English variant, else Portuguese. */
export const dateLanguage = (language: string | undefined): LanguageCode => requestLanguage(language);

/** A date in one of the forms; a heading with its weekday starts with a capital letter. */
export function formatDate(date: Date, form: DateForm, language: string | undefined): string {
  const code = dateLanguage(language);
  const text = format(date, PATTERNS[code][form], { locale: LOCALES[code] });
  return form === "weekdayDayMonth" ? text.charAt(0).toUpperCase() + text.slice(1) : text;
}

const pad = (n: number) => String(n).padStart(2, "0");

/** "14:05". */
export const hoursMinutes = (date: Date): string => `${pad(date.getHours())}:${pad(date.getMinutes())}`;

/** "dd/MM/yyyy HH:mm" in Portuguese, "MM/dd/yyyy HH:mm" in English. */
export const numericDateTime = (date: Date, language: string | undefined): string => `${formatDate(date, "numeric", language)} ${hoursMinutes(date)}`;

const dayStart = (date: Date) => Date.UTC(date.getFullYear(), date.getMonth(), date.getDate());

/** Calendar days from `now`'s day to `date`'s on the device's clock: 0 today, -1 yesterday, 1 tomorrow. */
export function calendarDayOffset(date: Date, now: Date): number {
  return Math.round((dayStart(date) - dayStart(now)) / 86_400_000);
}

/** A day and a time of it: "Hoje às 14:05", "3 de março às 10:30"; "Today at 14:05". */
export function dayAtTime(day: string, date: Date, t: TFunction): string {
  return t("dates.at_time", { day, time: hoursMinutes(date), defaultValue: "{{day}} às {{time}}" });
}

/** A day separator: "Hoje", "Ontem", else the long date. */
export function dayHeading(date: Date, now: Date, { t, language }: DateWords): string {
  const offset = calendarDayOffset(date, now);
  if (offset === 0) return t("dates.today", "Hoje");
  if (offset === -1) return t("dates.yesterday", "Ontem");
  return formatDate(date, "long", language);
}
