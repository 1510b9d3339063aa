import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useLocation, useNavigate } from "react-router";
import { toast } from "sonner";
import type { Environment, RoleEnvironment, ViewOption } from "../../work/environments/environmentRecords";
import {
  canManageEnvironment as canManage,
  environmentFromAnswer,
  fieldViewOption,
  hasMinPermission as hasMin,
  hasPermission as hasExact,
  isEnvironment,
  resolutionFailureOf,
  withFieldViewOption,
  type ResolutionFailure,
} from "../../work/environments/environmentRules";
import { environmentKeys, environmentService } from "../../work/environments/environmentService";
import { isServiceError } from "../api/serviceError";
import { createHolder } from "../holder";
import { useEnvironmentEvents } from "../realtime/hooks";
import { CLEAR_ENVIRONMENT_EVENT, ENVIRONMENT_UPDATED_EVENT } from "../session/tenantEvents";
import { readJson, removeKey, writeJson, writeText } from "../storage";
import { useAuth } from "./AuthProvider";
import { useEnterpriseContext } from "./EnterpriseProvider";

export interface EnvironmentHolder {
  environment: Environment | null;
  setEnvironment: (environment: Environment | null) => void;
  /** Another environment chosen (the sidebar): adopted at once, then read again. */
  handleEnvironmentChange: (environment: Environment) => void;
  refreshEnvironment: () => Promise<void>;
  isRouteEnvironmentResolving: boolean;
  updateFieldVisibility: (field: string, option: ViewOption) => void;
  isDirty: boolean;
  setIsDirty: (dirty: boolean) => void;
  isChatOpen: boolean;
  setChatOpen: (open: boolean) => void;
  canManageEnvironment: boolean;
  hasMinPermission: (role: RoleEnvironment) => boolean;
  hasPermission: (role: RoleEnvironment) => boolean;
}

const [EnvironmentContext, useEnvironment] = createHolder<EnvironmentHolder>("useEnvironment must be used within an EnvironmentProvider");
export { EnvironmentContext, useEnvironment };

const STORAGE_KEY = "selectedEnvironment";
const DIRTY_KEY = "isEnviromentDirty";
const VISIBILITY_DEBOUNCE_MS = 300;
const ROUTE = /\/c\/([^/]+)\/e\/([^/]+)/;

function routeOf(pathname: string): { enterprise: string; environment: string } | null {
  const match = ROUTE.exec(pathname);
  if (!match) return null;
  const decode = (segment: string) => {
    try {
      return decodeURIComponent(segment);
    } catch {
      return segment;
    }
  };
  return { enterprise: decode(match[1]!), environment: decode(match[2]!) };
}

/** The stored record, when it is valid and (for a path naming one) the path's environment. */
function initialEnvironment(pathname: string): Environment | null {
  const stored = readJson<unknown>("session", STORAGE_KEY);
  if (!isEnvironment(stored)) return null;
  const inPath = /\/e\/([^/]+)/.exec(pathname)?.[1];
  return inPath === undefined || inPath === stored.uuid ? stored : null;
}

/** The current environment: chosen from the route, kept per window, with the checks every work page asks. */
export function EnvironmentProvider({ children }: { children: ReactNode }) {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { role: sessionRole, user } = useAuth();
  const { enterprise, showUnavailableNotice } = useEnterpriseContext();
  const [environment, setHeld] = useState<Environment | null>(() => initialEnvironment(pathname));
  const [resolving, setResolving] = useState(false);
  const [isDirty, setDirtyState] = useState(false);
  const [isChatOpen, setChatOpen] = useState(false);
  const held = useRef(environment);
  held.current = environment;

  const setEnvironment = useCallback((next: Environment | null) => {
    held.current = next;
    setHeld(next);
    if (next) writeJson("session", STORAGE_KEY, next);
    else removeKey("session", STORAGE_KEY);
  }, []);

  const setIsDirty = useCallback((dirty: boolean) => {
    setDirtyState(dirty);
    writeText("local", DIRTY_KEY, dirty ? "true" : "false");
  }, []);

  // Field visibility: the changes still on their way, and the last value the service confirmed
  // for each field (what a refusal goes back to).
  const visibilityInFlight = useRef(0);
  const confirmedVisibility = useRef(new Map<string, ViewOption>());
  const visibilityTimers = useRef(new Map<string, ReturnType<typeof setTimeout>>());

  /** A record read from the service replaces the held one, keeping fields a change is still sending. */
  const adopt = useCallback(
    (next: Environment) => {
      const current = held.current;
      const keepFields = visibilityInFlight.current > 0 && current?.id === next.id;
      setEnvironment(keepFields ? { ...next, fields: current?.fields } : next);
    },
    [setEnvironment],
  );

  const routeEnvironment = useRef<string | null>(null);
  routeEnvironment.current = routeOf(pathname)?.environment ?? null;

  const refreshEnvironment = useCallback(async () => {
    const uuid = held.current?.uuid;
    if (!uuid) return;
    try {
      const record = environmentFromAnswer(await environmentService.resolve(uuid));
      if (record && held.current?.uuid === uuid) adopt(record);
    } catch (failure) {
      console.error("Error refreshing environment:", failure);
    }
  }, [adopt]);

  const handleEnvironmentChange = useCallback(
    (next: Environment) => {
      setIsDirty(true);
      const current = held.current;
      if (next.user_permission) {
        const sameFolder = current && (current.folder_id ?? null) === (next.folder_id ?? null);
        adopt(sameFolder && current?.breadcrumb && !next.breadcrumb ? { ...next, breadcrumb: current.breadcrumb } : next);
      }
      environmentService
        .resolve(next.uuid)
        .then((answer) => {
          const record = environmentFromAnswer(answer);
          // Another environment may have been chosen meanwhile: only the latest one is held.
          if (record && (held.current?.uuid === next.uuid || !held.current)) adopt(record);
        })
        .catch((failure: unknown) => console.error("Error loading environment:", failure));
    },
    [adopt, setIsDirty],
  );

  // The route's environment: read when the path names one that is not held.
  const handledFailures = useRef(new Set<string>());
  const lastRoutePair = useRef<string | null>(null);
  const resolvingUuid = useRef<string | null>(null);
  const route = routeOf(pathname);
  const routeKey = route ? `${route.enterprise}|${route.environment}` : null;
  useEffect(() => {
    if (routeKey !== lastRoutePair.current) {
      lastRoutePair.current = routeKey;
      handledFailures.current.clear();
    }
    if (!route || held.current?.uuid === route.environment || resolvingUuid.current === route.environment) return;
    const uuid = route.environment;
    const enterpriseSegment = route.enterprise;
    resolvingUuid.current = uuid;
    setResolving(true);
    environmentService
      .resolve(uuid)
      .then((answer) => {
        const record = environmentFromAnswer(answer);
        if (!record) throw { status: 422 };
        // An answer that comes after the route moved on is not adopted.
        if (routeEnvironment.current === uuid) adopt(record);
      })
      .catch((failure: unknown) => {
        if (routeEnvironment.current !== uuid) return;
        const reason = resolutionFailureOf(isServiceError(failure) ? failure.status : (failure as { status?: number } | null)?.status);
        setEnvironment(null);
        const triple = `${enterpriseSegment}|${uuid}|${reason}`;
        if (handledFailures.current.has(triple)) return;
        handledFailures.current.add(triple);
        noticeOf(reason, `/c/${encodeURIComponent(enterpriseSegment)}`);
      })
      .finally(() => {
        if (resolvingUuid.current === uuid) resolvingUuid.current = null;
        setResolving(false);
      });
    // The route decides; the held record is read through its ref.
  }, [routeKey]);

  const noticeOf = (reason: ResolutionFailure, home: string) => {
    if (reason === "invalid") {
      toast.error(t("invalid_environment_url_redirected", "The environment link is invalid or no longer available. You were redirected to the company home."));
      showUnavailableNotice(home);
    } else if (reason === "forbidden") {
      showUnavailableNotice(home);
    } else {
      toast.error(t("environment_validation_unavailable", "We couldn't validate this environment right now. You were redirected to the company home."));
      navigate(home, { replace: true });
    }
  };

  // Window events: a partial record for the held environment (never its role: that is this
  // user's own and comes with its own event), and the enterprise moving on.
  useEffect(() => {
    const updated = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      const current = held.current;
      if (!current || typeof detail !== "object" || detail === null || (detail as { id?: unknown }).id !== current.id) return;
      const { user_permission: _role, user_preferences: _preferences, is_favorite: _favorite, ...fields } = detail as Partial<Environment>;
      setEnvironment({ ...current, ...fields, id: current.id, uuid: current.uuid });
    };
    const cleared = () => setEnvironment(null);
    window.addEventListener(ENVIRONMENT_UPDATED_EVENT, updated);
    window.addEventListener(CLEAR_ENVIRONMENT_EVENT, cleared);
    return () => {
      window.removeEventListener(ENVIRONMENT_UPDATED_EVENT, updated);
      window.removeEventListener(CLEAR_ENVIRONMENT_EVENT, cleared);
    };
  }, [setEnvironment]);

  const updateFieldVisibility = useCallback(
    (field: string, option: ViewOption) => {
      const current = held.current;
      if (!current) return;
      if (!confirmedVisibility.current.has(field)) confirmedVisibility.current.set(field, fieldViewOption(current, field));
      setEnvironment(withFieldViewOption(current, field, option));
      const timers = visibilityTimers.current;
      const pending = timers.get(field);
      if (pending) clearTimeout(pending);
      else visibilityInFlight.current += 1;
      const environmentId = current.id;
      timers.set(
        field,
        setTimeout(() => {
          timers.delete(field);
          environmentService
            .setFieldVisibility(environmentId, field, option)
            .then(() => confirmedVisibility.current.set(field, option))
            .catch(() => {
              toast.error("você não tem permissão para alterar a visibilidade do campo");
              const latest = held.current;
              // A newer change of the same field is on its way: it decides.
              if (latest?.id === environmentId && !timers.has(field)) setEnvironment(withFieldViewOption(latest, field, confirmedVisibility.current.get(field) ?? "BOTH"));
            })
            .finally(() => (visibilityInFlight.current -= 1));
        }, VISIBILITY_DEBOUNCE_MS),
      );
    },
    [setEnvironment],
  );
  // A new environment starts with what its record says.
  useEffect(() => confirmedVisibility.current.clear(), [environment?.id]);

  // This user's rights in the held environment, live.
  const enterpriseUuid = enterprise?.uuid;
  const permissionUpdated = (raw: unknown) => {
    const payload = (typeof raw === "object" && raw !== null ? raw : {}) as { environment_id?: unknown; user_id?: unknown; role_environment?: unknown };
    const environmentId = payload.environment_id;
    if (environmentId === undefined || environmentId === null) return;
    void queryClient.invalidateQueries({ queryKey: ["environment-members", environmentId] });
    void queryClient.refetchQueries({ queryKey: ["folders"] });
    void queryClient.refetchQueries({ queryKey: ["environments"] });
    const current = held.current;
    if (!current || current.id !== environmentId) return;
    const aboutMe = user !== null && String(payload.user_id) === String(user.id);
    if (aboutMe && (payload.role_environment === null || payload.role_environment === undefined)) {
      toast.error(t("no_permission_environment", "No permission to access environment"));
      setEnvironment(null);
      if (enterpriseUuid) navigate(`/c/${encodeURIComponent(enterpriseUuid)}`, { replace: true });
      return;
    }
    void refreshEnvironment();
  };
  useEnvironmentEvents(enterprise?.id ?? null, environment?.id ?? null, {
    "environment.permission.updated": permissionUpdated,
    ".environment.permission.updated": permissionUpdated,
  });

  // The held environment's own cache entry follows it, for pages that read it by uuid.
  useEffect(() => {
    if (environment) queryClient.setQueryData(environmentKeys.one(environment.uuid), environment);
  }, [environment, queryClient]);

  const value = useMemo<EnvironmentHolder>(() => {
    const context = { environment, sessionRole };
    return {
      environment,
      setEnvironment,
      handleEnvironmentChange,
      refreshEnvironment,
      isRouteEnvironmentResolving: resolving,
      updateFieldVisibility,
      isDirty,
      setIsDirty,
      isChatOpen,
      setChatOpen,
      canManageEnvironment: canManage(context),
      hasMinPermission: (role) => hasMin(context, role),
      hasPermission: (role) => hasExact(context, role),
    };
  }, [environment, sessionRole, setEnvironment, handleEnvironmentChange, refreshEnvironment, resolving, updateFieldVisibility, isDirty, setIsDirty, isChatOpen]);
  return <EnvironmentContext.Provider value={value}>{children}</EnvironmentContext.Provider>;
}

/** Renders its content for the roles given (exact), else a minimum, else "complete_access". */
export function EnvironmentGate({ roles, min, fallback = null, children }: { roles?: RoleEnvironment[]; min?: RoleEnvironment; fallback?: ReactNode; children: ReactNode }) {
  const { hasPermission, hasMinPermission } = useEnvironment();
  const passes = roles?.some((role) => hasPermission(role)) || hasMinPermission(min ?? "complete_access");
  return <>{passes ? children : fallback}</>;
}
