import { useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import { createHolder } from "../holder";
import type { EnterpriseRecord } from "../records";
import type { PresenceMember } from "../realtime/subscriptions";
import { readJson, removeKey, writeJson } from "../storage";
import { useAuth } from "./AuthProvider";
import { initialEnterpriseState } from "./enterpriseState";

export interface ActiveEnterprise {
  enterprise: EnterpriseRecord | null;
  isEnterpriseLoading: boolean;
  isManualEnterpriseSwitching: boolean;
  onlineUsers: PresenceMember[];
  /** Makes a record active (or none) and remembers it for this window. */
  setEnterprise: (enterprise: EnterpriseRecord | null) => void;
  setEnterpriseLoading: (loading: boolean) => void;
}

const [EnterpriseContext, useEnterpriseContext] = createHolder<ActiveEnterprise>(
  "useEnterpriseContext must be used within an EnterpriseProvider",
);
export { useEnterpriseContext, EnterpriseContext };

/** The window's active enterprise. Switching, the gate and its realtime subscriptions build on it. */
export function EnterpriseProvider({ children }: { children: ReactNode }) {
  const { isAuthenticated } = useAuth();
  const [initial] = useState(() =>
    initialEnterpriseState(window.location.pathname, readJson<EnterpriseRecord>("session", "selectedEnterprise")),
  );
  const [enterprise, setActive] = useState(initial.enterprise);
  const [isEnterpriseLoading, setEnterpriseLoading] = useState(initial.isEnterpriseLoading);
  const [onlineUsers] = useState<PresenceMember[]>([]);

  const setEnterprise = useCallback((next: EnterpriseRecord | null) => {
    setActive(next);
    if (next) writeJson("session", "selectedEnterprise", next);
    else removeKey("session", "selectedEnterprise");
  }, []);

  // Logging out drops the enterprise with the session.
  useEffect(() => {
    if (!isAuthenticated) setActive(null);
  }, [isAuthenticated]);

  const value = useMemo<ActiveEnterprise>(
    () => ({ enterprise, isEnterpriseLoading, isManualEnterpriseSwitching: false, onlineUsers, setEnterprise, setEnterpriseLoading }),
    [enterprise, isEnterpriseLoading, onlineUsers, setEnterprise],
  );
  return <EnterpriseContext.Provider value={value}>{children}</EnterpriseContext.Provider>;
}
