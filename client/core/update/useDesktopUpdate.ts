import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import {
  checkForUpdate,
  downloadUpdate,
  getSetting,
  installUpdate,
  isDesktop,
  loadSettingsStore,
  logToShell,
  restartApp,
  saveSettingsStore,
  setSetting,
} from "../desktop/desktop";
import { settings } from "../settings";
import { fetchIsCritical } from "./criticality";
import { installIdOnce } from "./installId";
import { createUpdateFlow, initialUpdateState, type UpdateState } from "./updateFlow";

export const UPDATE_CHECK_INTERVAL_MS = 60 * 60 * 1000;
const LOG_LOCATION = "core/update/useDesktopUpdate";

// One install id per page load, whichever component asks first.
const installId = installIdOnce({
  load: loadSettingsStore,
  get: getSetting,
  set: setSetting,
  save: saveSettingsStore,
});

/** The page's update state: checked at mount and every hour, applied by `apply`. */
export function useDesktopUpdate(): UpdateState & { apply: () => Promise<void> } {
  const [state, setState] = useState<UpdateState>(initialUpdateState);
  // The flow reads the status synchronously (its guard), so it keeps its own copy.
  const current = useRef<UpdateState>(initialUpdateState);

  const flow = useMemo(
    () =>
      createUpdateFlow(
        {
          inDesktop: isDesktop,
          log: (level, message) => void logToShell(level, message, LOG_LOCATION),
          installId,
          check: checkForUpdate,
          isCritical: () => fetchIsCritical(settings.apiBaseUrl),
          download: downloadUpdate,
          install: installUpdate,
          restart: restartApp,
        },
        {
          get: () => current.current,
          set: (patch) => {
            current.current = { ...current.current, ...patch };
            setState(current.current);
          },
        },
      ),
    [],
  );

  useEffect(() => {
    void flow.checkAndDownload();
    const timer = window.setInterval(() => void flow.checkAndDownload(), UPDATE_CHECK_INTERVAL_MS);
    return () => window.clearInterval(timer);
  }, [flow]);

  const apply = useCallback(() => flow.apply(), [flow]);
  return { ...state, apply };
}
