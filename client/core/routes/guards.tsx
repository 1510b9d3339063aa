import { lazy, Suspense } from "react";
import { Navigate, Outlet, useLocation, useSearchParams } from "react-router";
import { Splash } from "../frame/Splash";
import { useAuth } from "../holders/AuthProvider";
import { readText } from "../storage";
import { CELEBRATE_KEY } from "../../onboarding/celebrate";
import { useOnboardingStatus } from "../../onboarding/useOnboardingStatus";
import type { OnboardingStatus } from "../../onboarding/wizardSteps";
import { loginPathFor } from "./redirect";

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
  if (user && !user.email_verified_at) return <Navigate to="/verify-email" replace />;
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
  if (status.isPending) return <Splash />;
  if (needsOnboarding(status.data, pathname, celebrate)) return <Navigate to="/onboarding" replace />;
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
