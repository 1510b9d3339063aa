import { lazy, Suspense, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { Navigate, Outlet, useLocation, useSearchParams } from "react-router";
import { Splash } from "../frame/Splash";
import { enterpriseUuidInPath } from "../api/scope";
import { useAuth } from "../holders/AuthProvider";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import { gateFailureNotices } from "../session/enterpriseGate";
import { sessionService } from "../session/sessionService";
import { readText } from "../storage";
import { CELEBRATE_KEY } from "../../onboarding/celebrate";
import { useOnboardingStatus } from "../../onboarding/useOnboardingStatus";
import type { OnboardingStatus } from "../../onboarding/wizardSteps";
import { loginPathFor } from "./redirect";
import { Redirect } from "./redirectTrail";

/**
 * Signed-out users go to the sign-in page, keeping where they wanted to go. A signed-in user who
 * arrives with an invitation (`?invite=<token>`) is shown it to confirm: joining an enterprise
 * never happens just by opening a page.
 */
export function AuthGuard() {
  const { isAuthenticated } = useAuth();
  const { pathname, search } = useLocation();
  const [searchParams] = useSearchParams();
  if (!isAuthenticated) return <Navigate to={loginPathFor(pathname, search)} replace />;
  const invite = searchParams.get("invite");
  if (invite) return <Navigate to={`/invite/${encodeURIComponent(invite)}`} replace />;
  return <Outlet />;
}

/** Users who have not confirmed their e-mail address confirm it first. */
export function VerifiedEmailGuard() {
  const { user } = useAuth();
  if (user && !user.email_verified_at) return <Redirect to="/verify-email" />;
  return <Outlet />;
}

export function needsOnboarding(status: OnboardingStatus | undefined, pathname: string, celebrate: string | null): boolean {
  return status?.is_completed === false && !pathname.startsWith("/manage-enterprises") && celebrate !== "true";
}

const CompletionDialog = lazy(() => import("../../onboarding/CompletionDialog").then((m) => ({ default: m.CompletionDialog })));

/**
 * Sends users whose onboarding is not complete to the wizard, and hosts the wizard's completion
 * dialog. Only the first answer is waited for; a status that cannot be read lets the user through
 * rather than holding the window on the splash.
 */
export function OnboardingGuard() {
  const { pathname } = useLocation();
  const status = useOnboardingStatus();
  const celebrate = readText("session", CELEBRATE_KEY);
  const toWizard = needsOnboarding(status.data, pathname, celebrate);
  const linkChecked = useEnterpriseLinkCheckBeforeWizard(toWizard);
  if (status.isPending || (toWizard && !linkChecked)) return <Splash />;
  if (toWizard) return <Redirect to="/onboarding" />;
  return (
    <>
      <Outlet />
      {celebrate === "true" && (
        <Suspense fallback={null}>
          <CompletionDialog />
        </Suspense>
      )}
    </>
  );
}

/**
 * A link to an enterprise that cannot be opened says so even when the wizard is due, which
 * otherwise takes the user away before the enterprise gate has looked at the link. True once
 * there is nothing (left) to check.
 */
function useEnterpriseLinkCheckBeforeWizard(toWizard: boolean): boolean {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const { enterprise, showUnavailableNotice } = useEnterpriseContext();
  const linked = enterpriseUuidInPath(pathname);
  const needsCheck = toWizard && linked !== null && linked !== enterprise?.uuid;
  const [checked, setChecked] = useState<string | null>(null);

  useEffect(() => {
    if (!needsCheck || linked === null) return;
    const controller = new AbortController();
    sessionService
      .enterprise(linked, { signal: controller.signal })
      .then((answer) => {
        if (!answer.enterprise) throw { status: 404 };
      })
      .catch((failure: unknown) => {
        if (controller.signal.aborted) return;
        const notices = gateFailureNotices(statusOf(failure));
        if (notices.toast) toast.error(t("invalid_enterprise_url_unavailable"));
        if (notices.notice) showUnavailableNotice("/onboarding");
      })
      .finally(() => {
        if (!controller.signal.aborted) setChecked(linked);
      });
    return () => controller.abort();
  }, [needsCheck, linked]);

  return !needsCheck || checked === linked;
}

/** A failed call's status: service errors and the gate's own "no enterprise" carry one. */
function statusOf(failure: unknown): number {
  const status = typeof failure === "object" && failure !== null ? (failure as { status?: unknown }).status : undefined;
  return typeof status === "number" ? status : 500;
}
