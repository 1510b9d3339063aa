/** The address test of the invitation forms: text, an at sign, text, a dot, text, no blanks. */
export function looksLikeEmail(value: string): boolean {
  return /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(value.trim());
}
