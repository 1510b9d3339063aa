import { onlineManager } from "@tanstack/react-query";
import { useEffect, useMemo, useState, type ReactNode } from "react";
import { toast } from "sonner";
import { OfflineOverlay } from "../frame/OfflineOverlay";
import { createHolder } from "../holder";

interface Connectivity {
  isOnline: boolean;
}

const [ConnectivityContext, useConnectivity] = createHolder<Connectivity>(
  "useConnectivity must be used within a ConnectivityProvider",
);
export { useConnectivity };

export const BACK_ONLINE_TITLE = "Você está online novamente!";
export const BACK_ONLINE_DESCRIPTION = "Sua conexão foi restaurada.";

/** Follows the browser's online flag, tells the query cache, and covers the window while offline. */
export function ConnectivityProvider({ children }: { children: ReactNode }) {
  const [isOnline, setIsOnline] = useState(() => navigator.onLine);

  useEffect(() => {
    onlineManager.setOnline(navigator.onLine);
    const goOffline = () => {
      setIsOnline(false);
      onlineManager.setOnline(false);
    };
    const goOnline = () => {
      setIsOnline(true);
      onlineManager.setOnline(true);
      toast.success(BACK_ONLINE_TITLE, { description: BACK_ONLINE_DESCRIPTION });
    };
    window.addEventListener("offline", goOffline);
    window.addEventListener("online", goOnline);
    return () => {
      window.removeEventListener("offline", goOffline);
      window.removeEventListener("online", goOnline);
    };
  }, []);

  const value = useMemo(() => ({ isOnline }), [isOnline]);
  return (
    <ConnectivityContext.Provider value={value}>
      {children}
      {!isOnline && <OfflineOverlay />}
    </ConnectivityContext.Provider>
  );
}
