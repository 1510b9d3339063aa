import { lazy, Suspense, type ComponentType, type LazyExoticComponent } from "react";
import { useTranslation } from "react-i18next";
import { Spinner } from "./components/Dialogs";

function Loading() {
  const { t } = useTranslation();
  return <Spinner label={t("loading")} />;
}

/** A page loaded on first use, with a spinner in its place meanwhile (not the whole splash). */
function lazyPage<P extends object>(load: () => Promise<ComponentType<P>>): ComponentType<P> {
  const Page: LazyExoticComponent<ComponentType<P>> = lazy(async () => ({ default: await load() }));
  return function LazyPage(props: P) {
    return (
      <Suspense fallback={<Loading />}>
        <Page {...props} />
      </Suspense>
    );
  };
}

// The enterprise pages and the onboarding wizard, each group in a chunk of its own.
const enterprisePages = () => import("./pages");
const onboardingPages = () => import("../onboarding/pages");

export const ManageEnterprisesPage = lazyPage(async () => (await enterprisePages()).ManageEnterprisesPage);
export const ManageEnterprisesNav = lazyPage(async () => (await enterprisePages()).ManageEnterprisesNav);
export const RestoreEnterprisePage = lazyPage(async () => (await enterprisePages()).RestoreEnterprisePage);
export const InvitePage = lazyPage(async () => (await enterprisePages()).InvitePage);
export const InviteSignUpPage = lazyPage(async () => (await enterprisePages()).InviteSignUpPage);
export const ConnectionInvitePage = lazyPage(async () => (await enterprisePages()).ConnectionInvitePage);
export const EnterpriseSettingsLayout = lazyPage(async () => (await enterprisePages()).EnterpriseSettingsLayout);
export const EnterpriseSettingsHub = lazyPage(async () => (await enterprisePages()).EnterpriseSettingsHub);
export const WorkspacePage = lazyPage(async () => (await enterprisePages()).WorkspacePage);
export const MembersPage = lazyPage(async () => (await enterprisePages()).MembersPage);
export const ConnectionsPage = lazyPage(async () => (await enterprisePages()).ConnectionsPage);
export const ConnectionPage = lazyPage(async () => (await enterprisePages()).ConnectionPage);
export const DangerZonePage = lazyPage(async () => (await enterprisePages()).DangerZonePage);

export const OnboardingRoute = lazyPage(async () => (await onboardingPages()).OnboardingRoute);
export const EnterprisePathPage = lazyPage(async () => (await onboardingPages()).EnterprisePathPage);
export const WelcomeStep = lazyPage(async () => (await onboardingPages()).WelcomeStep);
export const UsageTypeStep = lazyPage(async () => (await onboardingPages()).UsageTypeStep);
export const InviteStep = lazyPage(async () => (await onboardingPages()).InviteStep);
export const EnvironmentStep = lazyPage(async () => (await onboardingPages()).EnvironmentStep);
export const TipsStep = lazyPage(async () => (await onboardingPages()).TipsStep);
