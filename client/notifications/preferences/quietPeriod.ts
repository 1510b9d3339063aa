/** "HH:MM" (two digits each, 24 hours) as minutes since midnight. */
export function minutesOfDay(value: string | null | undefined): number | null {
  const match = /^(\d{2}):(\d{2})$/.exec(value ?? "");
  if (!match) return null;
  const hours = Number(match[1]);
  const minutes = Number(match[2]);
  return hours < 24 && minutes < 60 ? hours * 60 + minutes : null;
}

/**
 * Whether a time of day falls in the quiet period: from the start up to, not including, the
 * end. An end before the start crosses midnight; equal start and end is no period at all.
 */
export function inQuietPeriod(start: string | null, end: string | null, time: string | null): boolean {
  const s = minutesOfDay(start);
  const e = minutesOfDay(end);
  const t = minutesOfDay(time);
  if (s === null || e === null || t === null || s === e) return false;
  return s < e ? t >= s && t < e : t >= s || t < e;
}
