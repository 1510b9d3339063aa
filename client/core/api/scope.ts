import { isUuidShape } from "./uuid";
import { readJson } from "../storage";

/**
 * Tenant scope of a request: which enterprise and environment this window works in. The path of
 * the window wins; session storage remembers the choice for pages without it in their path.
 */
export interface RequestScope {
  enterpriseUuid: string | null;
  environmentUuid: string | null;
}

/** The path of a request URL relative to the base, without query string; "" for "". */
export function resolveRequestPath(url: string, baseUrl: string): string {
  if (!url) return "";
  try {
    return new URL(url, baseUrl).pathname;
  } catch {
    return url.split("?")[0] ?? "";
  }
}

const UNSCOPED_PATHS = new Set(["/auth", "/user", "/user-language", "/users/last-enterprise", "/users/verify-currents"]);

/** Requests about the user rather than a tenant never carry scope headers. */
export function isScopeHeaderException(url: string, baseUrl: string): boolean {
  const path = resolveRequestPath(url, baseUrl);
  if (UNSCOPED_PATHS.has(path)) return true;
  if (/\/enterprise\/enjoy-by-mail\/[^/]+$/.test(path)) return true;
  return /\/enterprise\/accept-invite-by-uuid\/?$/.test(path);
}

const SCOPE_IN_PATH = /(?:^|\/)c\/([^/]+)(?:\/e\/([^/]+))?/;

function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

function storedUuid(key: string): string | null {
  const record = readJson<{ uuid?: unknown }>("session", key);
  return record && typeof record === "object" && typeof record.uuid === "string" && record.uuid ? record.uuid : null;
}

/** Enterprise uuid of a window path: the `/c/<segment>` when it has the UUID shape. */
export function enterpriseUuidInPath(pathname: string): string | null {
  const match = SCOPE_IN_PATH.exec(pathname);
  const segment = match?.[1] !== undefined ? decodeSegment(match[1]) : null;
  return segment !== null && isUuidShape(segment) ? segment : null;
}

/** The enterprise of the window: the one in its path, else the one this window last chose. */
export function resolveEnterpriseUuid(pathname: string): string | null {
  return enterpriseUuidInPath(pathname) ?? storedUuid("selectedEnterprise");
}

/** Each of the two falls back to session storage on its own. */
export function resolveScope(pathname: string): RequestScope {
  const match = SCOPE_IN_PATH.exec(pathname);
  const environmentSegment = match?.[2] !== undefined ? decodeSegment(match[2]) : null;
  return {
    enterpriseUuid: resolveEnterpriseUuid(pathname),
    environmentUuid: environmentSegment || storedUuid("selectedEnvironment"),
  };
}

export function resolveScopeFromCurrentTab(): RequestScope {
  return resolveScope(window.location.pathname);
}
