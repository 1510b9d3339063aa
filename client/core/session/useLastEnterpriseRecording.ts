import axios from "axios";
import { useEffect, useRef } from "react";
import { useLocation } from "react-router";
import { workService } from "../api/workService";
import type { EnterpriseRecord } from "../records";
import { settings } from "../settings";
import { readText } from "../storage";
import { createLastEnterpriseDeduper, sendOfflineBeacon, sendPagehideReport, type LastEnterpriseSource } from "./lastEnterprise";

interface RecordingOptions {
  enabled: boolean;
  enterprise: EnterpriseRecord | null;
  /** True once a redirect (loss of access) is under way: nothing more is reported then. */
  isRedirectPending: () => boolean;
  onAccessLost: (suggested: unknown) => void;
}

function failureStatus(failure: unknown): number | null {
  return axios.isAxiosError(failure) ? (failure.response?.status ?? null) : null;
}

function suggestionIn(failure: unknown): unknown {
  if (!axios.isAxiosError(failure)) return null;
  const body = failure.response?.data as { data?: { suggested_enterprise?: unknown } } | undefined;
  return body?.data?.suggested_enterprise ?? null;
}

/**
 * Tells the service which enterprise this window works in: on every change of the active
 * enterprise, when the page becomes visible again and when it is hidden for good. A 403 on the
 * report or a 404 on the check that follows means the user lost access to it.
 */
export function useLastEnterpriseRecording({ enabled, enterprise, isRedirectPending, onAccessLost }: RecordingOptions): void {
  const { pathname } = useLocation();
  const deduper = useRef(createLastEnterpriseDeduper()).current;
  const active = enabled && enterprise !== null && !pathname.startsWith("/onboarding");
  const uuid = active ? enterprise.uuid : null;

  const latest = useRef({ isRedirectPending, onAccessLost });
  latest.current = { isRedirectPending, onAccessLost };

  useEffect(() => {
    if (!uuid) return;
    const report = (source: LastEnterpriseSource, thenCheck: boolean) => {
      if (latest.current.isRedirectPending() || !deduper.claim(uuid)) return;
      workService
        .post("/users/last-enterprise", { enterprise_uuid: uuid, source })
        .then(async () => {
          if (!thenCheck || latest.current.isRedirectPending()) return;
          try {
            await workService.get("/users/last-enterprise", { params: { enterprise_uuid: uuid } });
          } catch (failure) {
            if (failureStatus(failure) === 404 && !latest.current.isRedirectPending()) latest.current.onAccessLost(null);
          }
        })
        .catch((failure: unknown) => {
          if (failureStatus(failure) === 403 && !latest.current.isRedirectPending()) latest.current.onAccessLost(suggestionIn(failure));
        });
    };

    report("route", true);
    const onVisibility = () => {
      if (document.visibilityState === "visible") report("visible", false);
    };
    const onPageHide = () => {
      if (latest.current.isRedirectPending() || !deduper.claim(uuid)) return;
      sendPagehideReport({
        apiBaseUrl: settings.apiBaseUrl,
        token: readText("local", "token"),
        enterpriseUuid: uuid,
        fallback: () => void workService.post("/users/last-enterprise", { enterprise_uuid: uuid, source: "pagehide" }).catch(() => undefined),
      });
    };
    document.addEventListener("visibilitychange", onVisibility);
    window.addEventListener("pagehide", onPageHide);
    return () => {
      document.removeEventListener("visibilitychange", onVisibility);
      window.removeEventListener("pagehide", onPageHide);
    };
  }, [uuid, deduper]);

  // Leaving the page while an enterprise is active tells the service the user went offline.
  const hasEnterprise = enabled && enterprise !== null;
  useEffect(() => {
    if (!hasEnterprise) return;
    const onBeforeUnload = () => sendOfflineBeacon(settings.apiBaseUrl);
    window.addEventListener("beforeunload", onBeforeUnload);
    return () => window.removeEventListener("beforeunload", onBeforeUnload);
  }, [hasEnterprise]);
}
