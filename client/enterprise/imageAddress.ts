/**
 * Picture addresses from the service are shown only when they are web addresses (or a local
 * preview of a file the user just chose); anything else is not loaded.
 */
export function safeImageAddress(value: string | null | undefined): string | null {
  if (!value) return null;
  return /^(https?:|blob:)/i.test(value.trim()) ? value.trim() : null;
}
