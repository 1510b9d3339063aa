/** Where the auth guard sends a signed-out user, keeping the page asked for. */
export function loginPathFor(pathname: string, search: string): string {
  if (pathname === "/" || pathname === "/login") return "/login";
  return `/login?redirect=${encodeURIComponent(pathname + search)}`;
}

/**
 * A `redirect` parameter is followed only when it is a path inside the app: one leading "/",
 * not "//" or "/\" (both leave the origin), and no control characters.
 */
export function safeRedirectTarget(value: string | null | undefined): string | null {
  if (!value || !value.startsWith("/")) return null;
  if (value.startsWith("//") || value.startsWith("/\\")) return null;
  // Browsers drop tabs and newlines and read "\" as "/", which could turn a path into "//host".
  if (/[\u0000-\u001f\u007f\s\\]/.test(value)) return null;
  return value;
}
