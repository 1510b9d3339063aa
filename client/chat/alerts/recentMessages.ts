/**
 * Message ids alerted lately. The same message can reach us twice (on two channels, or as a chat
 * event and as a notification of it); it raises one alert.
 */
export const DUPLICATE_WINDOW_MS = 10_000;

export interface RecentMessages {
  /** True the first time an id is seen within the window; false for a repeat. */
  firstSighting(id: string): boolean;
}

export function createRecentMessages(windowMs = DUPLICATE_WINDOW_MS, now = () => Date.now()): RecentMessages {
  const seenAt = new Map<string, number>();
  return {
    firstSighting(id) {
      const at = now();
      for (const [known, when] of seenAt) if (at - when >= windowMs) seenAt.delete(known);
      if (seenAt.has(id)) return false;
      seenAt.set(id, at);
      return true;
    },
  };
}
