/**
 * Decisions of the enterprise gate once the enterprise named in the path could not be opened.
 * The caller tries the candidates in order and reports where the window ends up.
 */

/**
 * The stored enterprise first, then the service's current one; on 403 (the user left that
 * enterprise) the service's view is the fresher one, so it goes first. The failed one is skipped.
 */
export function fallbackCandidates(status: number, storedUuid: string | null, serviceUuid: string | null, failedUuid: string): string[] {
  const ordered = status === 403 ? [serviceUuid, storedUuid] : [storedUuid, serviceUuid];
  const candidates: string[] = [];
  for (const uuid of ordered) {
    if (uuid && uuid !== failedUuid && !candidates.includes(uuid)) candidates.push(uuid);
  }
  return candidates;
}

export interface GateFailureNotices {
  /** Show the error toast `invalid_enterprise_url_unavailable`. */
  toast: boolean;
  /** Cover the window with the unavailable-page notice. */
  notice: boolean;
}

export function gateFailureNotices(status: number): GateFailureNotices {
  return { toast: status === 404 || status === 422, notice: status === 403 || status === 404 || status === 422 };
}

/** Where a window goes when no enterprise could stand in: a missing one sends to onboarding. */
export function destinationWithoutFallback(status: number): "/onboarding" | "/" {
  return status === 404 || status === 422 ? "/onboarding" : "/";
}
