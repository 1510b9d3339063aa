/** Reports of the last used enterprise, and the two notices that leave with a closing page. */

export type LastEnterpriseSource = "route" | "visible" | "pagehide";

export const LAST_ENTERPRISE_DEDUP_MS = 5000;

/**
 * Remembers the last report so the same enterprise is not sent twice within the window: route
 * changes, visibility and page hiding often fire together.
 */
export function createLastEnterpriseDeduper(now: () => number = Date.now, windowMs = LAST_ENTERPRISE_DEDUP_MS) {
  let last: { uuid: string; at: number } | null = null;
  return {
    /** True when a report for the uuid should go out now; it is then counted as sent. */
    claim(uuid: string): boolean {
      const at = now();
      if (last && last.uuid === uuid && at - last.at < windowMs) return false;
      last = { uuid, at };
      return true;
    },
  };
}

export interface PageExitOptions {
  apiBaseUrl: string;
  token: string | null;
  enterpriseUuid: string;
  /** The ordinary client call, used when the keepalive request cannot even be started. */
  fallback: () => void;
  fetchImpl?: typeof fetch;
}

/** The page is going away: a keepalive request outlives it. */
export function sendPagehideReport({ apiBaseUrl, token, enterpriseUuid, fallback, fetchImpl = fetch }: PageExitOptions): void {
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  if (token) headers.Authorization = `Bearer ${token}`;
  try {
    void fetchImpl(`${apiBaseUrl}/users/last-enterprise`, {
      method: "POST",
      keepalive: true,
      credentials: "include",
      headers,
      body: JSON.stringify({ enterprise_uuid: enterpriseUuid, source: "pagehide" }),
    }).catch(() => undefined);
  } catch {
    fallback();
  }
}

/** Tells the service the user is leaving. A beacon carries the site's cookies but no token. */
export function sendOfflineBeacon(apiBaseUrl: string, beacon: (url: string, body: string) => boolean = (url, body) => navigator.sendBeacon(url, body)): void {
  try {
    beacon(`${apiBaseUrl}/user/offline`, "{}");
  } catch {
    // The page is closing; there is nobody left to tell.
  }
}
