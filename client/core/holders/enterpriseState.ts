import type { EnterpriseRecord } from "../records";

/** The `/c/<segment>` of a window path, decoded, or null when the path has none. */
export function enterpriseSegment(pathname: string): string | null {
  const match = /^\/c\/([^/]+)/.exec(pathname);
  if (!match?.[1]) return null;
  try {
    return decodeURIComponent(match[1]);
  } catch {
    return match[1];
  }
}

/**
 * At start the stored enterprise is trusted only when the path agrees with it; a different
 * enterprise in the path must first be resolved by the enterprise gate.
 */
export function initialEnterpriseState(
  pathname: string,
  stored: EnterpriseRecord | null,
): { enterprise: EnterpriseRecord | null; isEnterpriseLoading: boolean } {
  const segment = enterpriseSegment(pathname);
  const storedUuid = stored?.uuid ?? null;
  if (segment === null) return { enterprise: stored, isEnterpriseLoading: false };
  return segment === storedUuid
    ? { enterprise: stored, isEnterpriseLoading: false }
    : { enterprise: null, isEnterpriseLoading: true };
}
