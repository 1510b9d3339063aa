/** The alert counter: a non-negative whole number. */
export function syncedUnreadCount(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0;
}

export function decrementedUnreadCount(current: number, by = 1): number {
  return Math.max(0, current - by);
}
