import { formatDate } from "./dateLabels";

/**
 * Dates as the work service writes them ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", optionally with
 * a "T"), read with explicit formats as local time: `new Date("yyyy-MM-dd")` would be UTC
 * midnight, the previous day in Brazil, and engines disagree on the other form.
 */
export function parseServiceDate(value: unknown): Date | null {
  if (typeof value !== "string") return null;
  const match = /^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?/.exec(value.trim());
  if (!match) return null;
  const [, y, mo, d, h = "0", mi = "0", s = "0"] = match;
  const date = new Date(Number(y), Number(mo) - 1, Number(d), Number(h), Number(mi), Number(s));
  return date.getMonth() === Number(mo) - 1 ? date : null;
}

/** The day in the language's numeric form ("dd/MM/yyyy", "MM/dd/yyyy"), or "" when the value is not a date. */
export function formatServiceDay(value: unknown, language: string | undefined): string {
  const date = parseServiceDate(value);
  return date ? formatDate(date, "numeric", language) : "";
}
