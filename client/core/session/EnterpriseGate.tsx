import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import { Outlet, useLocation, useNavigate, useParams } from "react-router";
import { toast } from "sonner";
import { isServiceError } from "../api/serviceError";
import { useAuth } from "../holders/AuthProvider";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import type { EnterpriseRecord } from "../records";
import { readJson, removeKey } from "../storage";
import { currentEnterpriseChoice } from "./entryRedirect";
import { destinationWithoutFallback, fallbackCandidates, gateFailureNotices } from "./enterpriseGate";
import { withEnterpriseInPath } from "./enterprisePath";
import { sessionService } from "./sessionService";

function statusOf(failure: unknown): number {
  return isServiceError(failure) ? failure.status : 500;
}

/**
 * `/c/:enterprise_id`: opens the enterprise named in the path. When it cannot be opened the
 * window falls back to another enterprise the user has, or leaves with a notice.
 */
export function EnterpriseGate() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { enterprise_id: uuid = "" } = useParams();
  const { key: locationKey } = useLocation();
  const { isAuthenticated } = useAuth();
  const { enterprise, applyEnterpriseState, setEnterprise, setEnterpriseLoading, isEnterpriseLoading, pendingRedirect, showUnavailableNotice } =
    useEnterpriseContext();
  const activeUuid = enterprise?.uuid ?? null;
  const latestRun = useRef(0);
  // The failed uuid this gate is leaving for a fallback, in the history entry it failed in. The
  // router may render the new active enterprise before the new path; that is not a new mismatch.
  const leaving = useRef<{ uuid: string; locationKey: string } | null>(null);
  const isLeaving = leaving.current?.uuid === uuid && leaving.current.locationKey === locationKey;
  const mismatch = isAuthenticated && uuid !== "" && uuid !== activeUuid && pendingRedirect === null && !isLeaving;

  useEffect(() => {
    if (!mismatch) return;
    const controller = new AbortController();
    const stillShown = () => !controller.signal.aborted;
    const activeId = enterprise?.id;

    const switchTo = async (record: EnterpriseRecord) => {
      if (record.id !== activeId) await sessionService.switchEnterprise(record.id, record.uuid).catch(() => undefined);
    };

    const thisRun = ++latestRun.current;
    const run = async () => {
      setEnterpriseLoading(true);
      try {
        const answer = await sessionService.enterprise(uuid, { fresh: true, signal: controller.signal });
        if (!answer.enterprise) throw { status: 404, message: "Empresa não encontrada." };
        if (!stillShown()) return;
        await switchTo(answer.enterprise);
        if (stillShown()) applyEnterpriseState(answer.enterprise);
      } catch (failure) {
        if (!stillShown()) return;
        await fallBack(statusOf(failure));
      } finally {
        // Cleared at the end even when the route was left; a newer run owns the mark instead.
        if (latestRun.current === thisRun) setEnterpriseLoading(false);
      }
    };

    const fallBack = async (status: number) => {
      const stored = readJson<EnterpriseRecord>("session", "selectedEnterprise");
      const storedUuid = typeof stored?.uuid === "string" ? stored.uuid : null;
      const current = await sessionService.currentEnterprise();
      if (!stillShown()) return;
      let fallback: EnterpriseRecord | null = null;
      for (const candidate of fallbackCandidates(status, storedUuid, currentEnterpriseChoice(current).uuid, uuid)) {
        try {
          const answer = await sessionService.enterprise(candidate, { scope: candidate, signal: controller.signal });
          if (answer.enterprise) {
            fallback = answer.enterprise;
            break;
          }
        } catch {
          // Try the next one.
        }
        if (!stillShown()) return;
      }
      if (!stillShown()) return;

      const notices = gateFailureNotices(status);
      if (notices.toast) toast.error(t("invalid_enterprise_url_unavailable"));
      if (fallback) {
        await switchTo(fallback);
        if (!stillShown()) return;
        const target = withEnterpriseInPath(window.location.pathname + window.location.search, fallback.uuid);
        if (notices.notice) showUnavailableNotice(target);
        // The path and the active enterprise change in one render: in between, the gate would
        // see the failed uuid again against the new enterprise and ask for it once more.
        leaving.current = { uuid, locationKey };
        applyEnterpriseState(fallback);
        navigate(target, { replace: true });
        return;
      }
      leaving.current = { uuid, locationKey };
      setEnterprise(null);
      removeKey("session", "selectedEnterprise");
      const target = destinationWithoutFallback(status);
      if (notices.notice) showUnavailableNotice(target);
      navigate(target, { replace: true });
    };

    void run();
    return () => controller.abort();
    // The gate runs again only for a new uuid in the path or a new active enterprise.
  }, [mismatch, uuid, activeUuid]);

  if (mismatch || isEnterpriseLoading || isLeaving) {
    return (
      <div className="flex min-h-[50vh] items-center justify-center" role="status" aria-label={t("loading")} data-testid="enterprise-gate-loading">
        <span className="size-8 animate-spin rounded-full border-4 border-violet-200 border-t-brand" />
      </div>
    );
  }
  return <Outlet />;
}
