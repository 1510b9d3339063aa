import { useTranslation } from "react-i18next";
import { Navigate, useLocation } from "react-router";
import { SimpleFrame } from "../core/frame/SimpleFrames";
import { useAuth } from "../core/holders/AuthProvider";
import { Spinner } from "../enterprise/components/Dialogs";
import { CreateEnterprisePage } from "../enterprise/pages/CreateEnterprisePage";
import { OnboardingLayout } from "./OnboardingLayout";
import { OnboardingProvider } from "./OnboardingProvider";
import { EnterpriseStep } from "./steps/EnterpriseStep";
import { useOnboardingStatus } from "./useOnboardingStatus";

/**
 * `/onboarding/…`. One path, `/onboarding/enterprise`, has two uses: while the account's wizard
 * runs it is the wizard's enterprise step; once the wizard is complete it is the page that
 * creates another enterprise, in the simple frame (behind the verified-address check that the
 * other working pages have).
 */
export function OnboardingRoute() {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const { user } = useAuth();
  const status = useOnboardingStatus();
  const creatingAnother = pathname.replace(/\/+$/, "") === "/onboarding/enterprise";

  if (creatingAnother && status.isPending) return <Spinner label={t("loading")} />;
  if (creatingAnother && status.data?.is_completed) {
    if (user && !user.email_verified_at) return <Navigate to="/verify-email" replace />;
    return <SimpleFrame />;
  }
  return (
    <OnboardingProvider>
      <OnboardingLayout />
    </OnboardingProvider>
  );
}

/** The content of `/onboarding/enterprise`, on the same rule as its frame above. */
export function EnterprisePathPage() {
  const status = useOnboardingStatus();
  return status.data?.is_completed ? <CreateEnterprisePage /> : <EnterpriseStep />;
}
