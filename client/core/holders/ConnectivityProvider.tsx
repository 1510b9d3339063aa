import { onlineManager } from "@tanstack/react-query";
import { useEffect, useMemo, useState, type ReactNode } from "react";
import { toast } from "sonner";
import { createConnectivityMonitor, probeService, type ConnectivityMonitor } from "../connectivity/connectivityMonitor";
import { OfflineOverlay } from "../frame/OfflineOverlay";
import { createHolder } from "../holder";
import { settings } from "../settings";

interface Connectivity {
  isOnline: boolean;
}

const [ConnectivityContext, useConnectivity] = createHolder<Connectivity>(
  "useConnectivity must be used within a ConnectivityProvider",
);
export { useConnectivity };

export const BACK_ONLINE_TITLE = "Você está online novamente!";
export const BACK_ONLINE_DESCRIPTION = "Sua conexão foi restaurada.";

/**
 * Whether the work service can be reached, told to the query cache; the window is covered while
 * it cannot. The browser's offline flag is checked against the service before it counts.
 */
export function ConnectivityProvider({ children }: { children: ReactNode }) {
  const [isOnline, setIsOnline] = useState(true);
  const [monitor] = useState<ConnectivityMonitor>(() =>
    createConnectivityMonitor({
      browserOnline: () => navigator.onLine,
      probe: () => probeService(settings.apiBaseUrl),
      onChange: (online, cameBack) => {
        setIsOnline(online);
        onlineManager.setOnline(online);
        if (cameBack) toast.success(BACK_ONLINE_TITLE, { description: BACK_ONLINE_DESCRIPTION });
      },
      schedule: (run, ms) => {
        const timer = setTimeout(run, ms);
        return () => clearTimeout(timer);
      },
    }),
  );

  useEffect(() => {
    // The query cache would otherwise follow the browser's flag by itself. Until a check says
    // otherwise the service counts as reachable, whatever the browser says.
    onlineManager.setEventListener(() => () => undefined);
    onlineManager.setOnline(true);
    const goOffline = () => monitor.browserWentOffline();
    const goOnline = () => monitor.browserWentOnline();
    window.addEventListener("offline", goOffline);
    window.addEventListener("online", goOnline);
    monitor.start();
    return () => {
      window.removeEventListener("offline", goOffline);
      window.removeEventListener("online", goOnline);
      monitor.stop();
    };
  }, [monitor]);

  const value = useMemo(() => ({ isOnline }), [isOnline]);
  return (
    <ConnectivityContext.Provider value={value}>
      {children}
      {!isOnline && <OfflineOverlay onTryAgain={monitor.check} />}
    </ConnectivityContext.Provider>
  );
}
