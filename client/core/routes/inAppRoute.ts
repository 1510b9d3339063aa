/**
 * A route is followed only when it is a path of this app: one leading "/" (so no scheme and no
 * other host), no backslash (which browsers read as "/"), no control characters. Notification
 * clicks and the links the desktop shell hands over go through it.
 */
export function isInAppRoute(route: unknown): route is string {
  return typeof route === "string" && /^\/(?![/\\])[^\\\u0000-\u001f\u007f]*$/.test(route);
}
