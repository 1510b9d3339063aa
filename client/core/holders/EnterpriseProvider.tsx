import { useQueryClient } from "@tanstack/react-query";
import { Suspense, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { createHolder } from "../holder";
import type { EnterpriseRecord } from "../records";
import type { PresenceMember } from "../realtime/subscriptions";
import { AccessRemovedDialog } from "../session/AccessRemovedDialog";
import { withEnterpriseInPath } from "../session/enterprisePath";
import { sessionService } from "../session/sessionService";
import { clearEnvironment, suggestedEnterprise } from "../session/tenantEvents";
import { UnavailablePageNotice } from "../session/UnavailablePageNotice";
import { useLastEnterpriseRecording } from "../session/useLastEnterpriseRecording";
import { useTenantRealtime } from "../session/useTenantRealtime";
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
  /** Makes a record active; a different enterprise also refreshes its folders and role. */
  applyEnterpriseState: (enterprise: EnterpriseRecord) => void;
  /** Moves the window to an enterprise (or none), then reloads its record from the service. */
  handleEnterpriseChange: (enterprise: EnterpriseRecord | null) => Promise<void>;
  refreshEnterprise: () => Promise<void>;
  /** Merges fields into the active record and into the cached enterprise lists. */
  updateEnterpriseContext: (fields: Partial<EnterpriseRecord>) => void;
  /** Marks a switch from the account menu; the mark clears itself after 10 seconds. */
  beginManualEnterpriseSwitch: () => void;
  /** The loss-of-access redirect under way, if any: nothing else should navigate then. */
  pendingRedirect: string | null;
  /** Covers the window with the unavailable-page notice; its button goes to the target. */
  showUnavailableNotice: (target: string) => void;
}

const [EnterpriseContext, useEnterpriseContext] = createHolder<ActiveEnterprise>(
  "useEnterpriseContext must be used within an EnterpriseProvider",
);
export { useEnterpriseContext, EnterpriseContext };

const MANUAL_SWITCH_MS = 10_000;

function storedEnterprise(): EnterpriseRecord | null {
  const record = readJson<EnterpriseRecord>("session", "selectedEnterprise");
  return typeof record === "object" && record !== null && typeof record.uuid === "string" ? record : null;
}

/** The window's active enterprise, its realtime subscriptions and the reactions to losing it. */
export function EnterpriseProvider({ children }: { children: ReactNode }) {
  const { isAuthenticated, user } = useAuth();
  const queryClient = useQueryClient();
  const [initial] = useState(() => initialEnterpriseState(window.location.pathname, storedEnterprise()));
  const [enterprise, setActive] = useState(initial.enterprise);
  const [isEnterpriseLoading, setEnterpriseLoading] = useState(initial.isEnterpriseLoading);
  const [isManualEnterpriseSwitching, setManualSwitching] = useState(false);
  const [pendingRedirect, setPendingRedirect] = useState<string | null>(null);
  const [noticeTarget, setNoticeTarget] = useState<string | null>(null);
  const current = useRef(enterprise);
  current.current = enterprise;
  const redirecting = useRef<string | null>(null);
  const manualTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const setEnterprise = useCallback((next: EnterpriseRecord | null) => {
    current.current = next;
    setActive(next);
    if (next) writeJson("session", "selectedEnterprise", next);
    else removeKey("session", "selectedEnterprise");
  }, []);

  const invalidateTenantQueries = useCallback(
    (id: number) => {
      void queryClient.invalidateQueries({ queryKey: ["folders", id] });
      void queryClient.invalidateQueries({ queryKey: ["role", id] });
    },
    [queryClient],
  );

  const applyEnterpriseState = useCallback(
    (next: EnterpriseRecord) => {
      const previousId = current.current?.id;
      setEnterprise(next);
      if (next.id !== previousId) invalidateTenantQueries(next.id);
    },
    [setEnterprise, invalidateTenantQueries],
  );

  const handleEnterpriseChange = useCallback(
    async (next: EnterpriseRecord | null) => {
      if (!next) {
        setEnterprise(null);
        clearEnvironment();
        return;
      }
      if (current.current?.uuid !== next.uuid) {
        setEnterprise(next);
        clearEnvironment();
      }
      try {
        const answer = await sessionService.enterprise(next.uuid);
        const fresh = answer.enterprise ?? next;
        setEnterprise(fresh);
        invalidateTenantQueries(fresh.id);
        void queryClient.invalidateQueries({ queryKey: ["onboarding-status", fresh.id] });
      } catch (failure) {
        console.error("Error updating enterprise details:", failure);
      }
    },
    [setEnterprise, invalidateTenantQueries, queryClient],
  );

  const refreshEnterprise = useCallback(async () => {
    const uuid = current.current?.uuid;
    if (!uuid) return;
    try {
      const answer = await sessionService.enterprise(uuid, { fresh: true });
      if (!answer.enterprise) return;
      setEnterprise(answer.enterprise);
      invalidateTenantQueries(answer.enterprise.id);
    } catch (failure) {
      console.error("Error refreshing enterprise details:", failure);
    }
  }, [setEnterprise, invalidateTenantQueries]);

  const updateEnterpriseContext = useCallback(
    (fields: Partial<EnterpriseRecord>) => {
      const active = current.current;
      if (!active) return;
      const merged = { ...active, ...fields };
      setEnterprise(merged);
      type Entry = { enterprise?: EnterpriseRecord | null; enterprise_id?: number };
      queryClient.setQueriesData<Entry[]>({ queryKey: ["enterprises"] }, (list) =>
        Array.isArray(list)
          ? list.map((entry) =>
              entry.enterprise?.id === merged.id || entry.enterprise_id === merged.id
                ? { ...entry, ...(entry.enterprise ? { enterprise: { ...entry.enterprise, ...fields } } : {}) }
                : entry,
            )
          : list,
      );
    },
    [setEnterprise, queryClient],
  );

  const beginManualEnterpriseSwitch = useCallback(() => {
    setManualSwitching(true);
    clearTimeout(manualTimer.current);
    manualTimer.current = setTimeout(() => setManualSwitching(false), MANUAL_SWITCH_MS);
  }, []);
  useEffect(() => () => clearTimeout(manualTimer.current), []);

  const loseAccess = useCallback(
    (suggestion: unknown) => {
      if (redirecting.current) return;
      const suggested = suggestedEnterprise(suggestion);
      let aim: string;
      if (suggested) {
        applyEnterpriseState(suggested);
        clearEnvironment();
        aim = withEnterpriseInPath(window.location.pathname + window.location.search, suggested.uuid);
      } else {
        setEnterprise(null);
        clearEnvironment();
        aim = "/onboarding";
      }
      redirecting.current = aim;
      setPendingRedirect(aim);
    },
    [applyEnterpriseState, setEnterprise],
  );

  // Logging out drops the enterprise with the session.
  useEffect(() => {
    if (!isAuthenticated) {
      current.current = null;
      setActive(null);
    }
  }, [isAuthenticated]);

  const onlineUsers = useTenantRealtime({
    enterprise: isAuthenticated ? enterprise : null,
    userId: isAuthenticated ? (user?.id ?? null) : null,
    onRemoved: (suggested) => loseAccess(suggested),
  });

  useLastEnterpriseRecording({
    enabled: isAuthenticated && !isEnterpriseLoading,
    enterprise,
    isRedirectPending: () => redirecting.current !== null,
    onAccessLost: loseAccess,
  });

  const showUnavailableNotice = useCallback((target: string) => setNoticeTarget(target), []);

  const value = useMemo<ActiveEnterprise>(
    () => ({
      enterprise,
      isEnterpriseLoading,
      isManualEnterpriseSwitching,
      onlineUsers,
      setEnterprise,
      setEnterpriseLoading,
      applyEnterpriseState,
      handleEnterpriseChange,
      refreshEnterprise,
      updateEnterpriseContext,
      beginManualEnterpriseSwitch,
      pendingRedirect,
      showUnavailableNotice,
    }),
    [
      enterprise,
      isEnterpriseLoading,
      isManualEnterpriseSwitching,
      onlineUsers,
      setEnterprise,
      applyEnterpriseState,
      handleEnterpriseChange,
      refreshEnterprise,
      updateEnterpriseContext,
      beginManualEnterpriseSwitch,
      pendingRedirect,
      showUnavailableNotice,
    ],
  );
  return (
    <EnterpriseContext.Provider value={value}>
      {children}
      {/* Translations may still be loading: the notices wait for them without hiding the pages. */}
      <Suspense fallback={null}>
        {noticeTarget !== null && pendingRedirect === null && <UnavailablePageNotice target={noticeTarget} onDone={() => setNoticeTarget(null)} />}
        {pendingRedirect !== null && <AccessRemovedDialog aim={pendingRedirect} />}
      </Suspense>
    </EnterpriseContext.Provider>
  );
}
