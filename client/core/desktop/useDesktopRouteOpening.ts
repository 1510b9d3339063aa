import { useEffect, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { isInAppRoute } from "../routes/inAppRoute";
import { bringWindowForward, onAppRouteRequested } from "./desktop";

/**
 * The entry addresses redirect on their own as soon as the session is known ("/index.html" to "/",
 * "/" to the sign-in page or the enterprise). A link that arrived while the app starts opens once
 * the window has left them, so that their redirect cannot replace it.
 */
const ENTRY_PATHS = new Set(["/index.html", "/", "/c"]);

export function isPastEntryRedirects(pathname: string): boolean {
  return !ENTRY_PATHS.has(pathname);
}

/**
 * Opens a route the shell hands over: a path of this app only (the same rule as a notification
 * click), after bringing the window forward; anything else opens nothing. Resolves to whether it
 * was opened. The route is never logged: links in e-mails carry tokens.
 */
export async function openRequestedRoute(route: string, navigate: (route: string) => void): Promise<boolean> {
  if (!isInAppRoute(route)) {
    console.warn("[DesktopLink] rota recusada");
    return false;
  }
  try {
    await bringWindowForward();
  } catch (failure) {
    console.error("[DesktopLink] Erro ao focar janela:", failure);
  }
  navigate(route);
  return true;
}

/**
 * Follows the zibo:// links the app is asked to open, signed in or not (e-mail verification and
 * password reset links come before any sign-in). Mounted once, inside the router.
 */
export function useDesktopRouteOpening(): void {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const [requested, setRequested] = useState<string | null>(null);

  useEffect(() => {
    let removal: (() => void) | null = null;
    let ended = false;
    void onAppRouteRequested((route) => setRequested(route)).then((remove) => {
      if (ended) remove();
      else removal = remove;
    });
    return () => {
      ended = true;
      removal?.();
    };
  }, []);

  useEffect(() => {
    if (requested === null || !isPastEntryRedirects(pathname)) return;
    setRequested(null);
    void openRequestedRoute(requested, navigate);
  }, [requested, pathname, navigate]);
}
