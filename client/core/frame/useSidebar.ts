import { useCallback, useEffect, useState } from "react";
import { readText, writeText } from "../storage";
import { initialSidebarOpen, shouldToggleSidebar, sidebarCookie, SIDEBAR_STATE_KEY } from "./sidebarState";

const NARROW_QUERY = "(max-width: 767px)";

function isNarrowScreen(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(NARROW_QUERY).matches;
}

export interface SidebarControl {
  open: boolean;
  mobileOpen: boolean;
  isNarrow: boolean;
  setMobileOpen: (open: boolean) => void;
  toggle: () => void;
}

/** The sidebar's open state, remembered in local storage and a cookie, with its shortcut. */
export function useSidebar(): SidebarControl {
  const [open, setOpen] = useState(() => initialSidebarOpen(readText("local", SIDEBAR_STATE_KEY), document.cookie));
  const [mobileOpen, setMobileOpen] = useState(false);
  const [isNarrow, setIsNarrow] = useState(isNarrowScreen);

  useEffect(() => {
    if (typeof window.matchMedia !== "function") return;
    const media = window.matchMedia(NARROW_QUERY);
    const onChange = () => setIsNarrow(media.matches);
    media.addEventListener("change", onChange);
    return () => media.removeEventListener("change", onChange);
  }, []);

  const toggle = useCallback(() => {
    if (isNarrow) return setMobileOpen((value) => !value);
    setOpen((value) => {
      const next = !value;
      writeText("local", SIDEBAR_STATE_KEY, String(next));
      document.cookie = sidebarCookie(next);
      return next;
    });
  }, [isNarrow]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!shouldToggleSidebar(event)) return;
      event.preventDefault();
      toggle();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [toggle]);

  return { open, mobileOpen, isNarrow, setMobileOpen, toggle };
}
