import { useCallback, useEffect } from "react";
import { useLocation, useNavigate } from "react-router";

/**
 * Automatic redirects (guards, the entry page, the wizard's exit) pass along, in the history
 * entry's state, the paths they already sent this navigation through. A redirect that would go
 * back to one of them is a loop between two pages that disagree; it goes to the list of
 * enterprises instead, a page that redirects nowhere on its own. A navigation the user makes
 * starts with an empty trail.
 */

const TRAIL_KEY = "redirectTrail";
export const LOOP_BREAK_PATH = "/manage-enterprises";

export function redirectTrailOf(state: unknown): string[] {
  if (typeof state !== "object" || state === null) return [];
  const trail = (state as Record<string, unknown>)[TRAIL_KEY];
  return Array.isArray(trail) ? trail.filter((entry): entry is string => typeof entry === "string") : [];
}

function pathnameOf(to: string): string {
  const pathname = to.split(/[?#]/, 1)[0] ?? "";
  return pathname.length > 1 ? pathname.replace(/\/+$/, "") : pathname;
}

export interface PlannedRedirect {
  to: string;
  state: { [TRAIL_KEY]: string[] };
}

/** The redirect to make from `from` towards `to`, or null when even the way out was tried. */
export function planRedirect(trail: readonly string[], from: string, to: string): PlannedRedirect | null {
  const here = pathnameOf(from);
  const passed = trail.includes(here) ? [...trail] : [...trail, here];
  const target = pathnameOf(to);
  if (target === here || !passed.includes(target)) return { to, state: { [TRAIL_KEY]: passed } };
  if (passed.includes(LOOP_BREAK_PATH)) return null;
  return { to: LOOP_BREAK_PATH, state: { [TRAIL_KEY]: passed } };
}

/** A redirect function for this page: replaces the history entry and carries the trail. */
export function useRedirect(): (to: string) => void {
  const navigate = useNavigate();
  const { pathname, state } = useLocation();
  return useCallback(
    (to: string) => {
      const planned = planRedirect(redirectTrailOf(state), pathname, to);
      if (!planned) {
        console.error("[redirect] loop stopped:", [...redirectTrailOf(state), pathname, to].join(" → "));
        return;
      }
      if (planned.to !== to) console.warn("[redirect] loop broken:", [...redirectTrailOf(state), pathname, to].join(" → "));
      navigate(planned.to, { replace: true, state: planned.state });
    },
    [navigate, pathname, state],
  );
}

/** `<Navigate replace>` for guards, with the trail. */
export function Redirect({ to }: { to: string }): null {
  const redirect = useRedirect();
  useEffect(() => redirect(to), [redirect, to]);
  return null;
}
