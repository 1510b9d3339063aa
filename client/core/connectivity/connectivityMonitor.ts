/**
 * Whether the work service can be reached. The browser's online flag is only a hint: on a
 * machine without outside network it says offline although the local service answers. So an
 * "offline" from the browser is checked with a cheap request, and only a failed check counts;
 * while the browser keeps saying offline the check is repeated, so the state follows the
 * service both ways. An "online" from the browser is believed at once.
 */

export const RECHECK_MS = 10_000;

export interface ConnectivityPorts {
  browserOnline(): boolean;
  /** Resolves to whether the service answered (any answer), within a short timeout. */
  probe(): Promise<boolean>;
  /** Called on every change; `cameBack` when the service is reachable again after being out of reach. */
  onChange(online: boolean, cameBack: boolean): void;
  schedule(run: () => void, ms: number): () => void;
}

export interface ConnectivityMonitor {
  readonly online: boolean;
  start(): void;
  browserWentOffline(): void;
  browserWentOnline(): void;
  /** Checks now; resolves to whether the service answered. */
  check(): Promise<boolean>;
  stop(): void;
}

export function createConnectivityMonitor(ports: ConnectivityPorts): ConnectivityMonitor {
  let online = true;
  let running: Promise<boolean> | null = null;
  let cancelRecheck: (() => void) | null = null;
  let stopped = false;

  const set = (next: boolean) => {
    if (next === online) return;
    const cameBack = next && !online;
    online = next;
    ports.onChange(next, cameBack);
  };

  const scheduleRecheck = () => {
    cancelRecheck?.();
    cancelRecheck = stopped || ports.browserOnline() ? null : ports.schedule(() => void check(), RECHECK_MS);
  };

  const check = (): Promise<boolean> => {
    running ??= ports
      .probe()
      .catch(() => false)
      .then((reachable) => {
        running = null;
        if (!stopped) {
          // The browser may have come back while the check ran: it has the last word then.
          set(reachable || ports.browserOnline());
          scheduleRecheck();
        }
        return reachable;
      });
    return running;
  };

  return {
    get online() {
      return online;
    },
    start() {
      if (!ports.browserOnline()) void check();
    },
    browserWentOffline() {
      void check();
    },
    browserWentOnline() {
      cancelRecheck?.();
      cancelRecheck = null;
      set(true);
    },
    check,
    stop() {
      stopped = true;
      cancelRecheck?.();
    },
  };
}

/** Asks the work service for anything: an answer of any status means it can be reached. */
export async function probeService(apiBaseUrl: string, timeoutMs = 3_000): Promise<boolean> {
  try {
    // No token and no CORS read: only whether something answered matters.
    await fetch(`${apiBaseUrl}/user-language`, { mode: "no-cors", cache: "no-store", credentials: "omit", signal: AbortSignal.timeout(timeoutMs) });
    return true;
  } catch {
    return false;
  }
}
