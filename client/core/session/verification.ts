/** The e-mail verification code and the resend cooldown. */

export const CODE_LENGTH = 6;
export const RESEND_COOLDOWN_MS = 30_000;
export const COOLDOWN_KEY = "verifyEmailCooldown";

/** What the code field keeps of a typed or pasted text: its digits, at most six. */
export function codeDigits(input: string): string {
  return input.replace(/\D/g, "").slice(0, CODE_LENGTH);
}

/** Whole seconds left before another code may be asked for; junk in storage means none. */
export function cooldownSecondsLeft(stored: string | null, now: number): number {
  const until = Number(stored);
  if (stored === null || stored.trim() === "" || !Number.isFinite(until)) return 0;
  // A stored time further away than one cooldown was not written by us: ignore it.
  if (until - now > RESEND_COOLDOWN_MS) return 0;
  return Math.max(0, Math.ceil((until - now) / 1000));
}
