/** The onboarding wizard's pages, loaded together on first use (see enterprise/lazyPages). */
export { OnboardingRoute, EnterprisePathPage } from "./OnboardingRoute";
export { WelcomeStep } from "./steps/WelcomeStep";
export { UsageTypeStep } from "./steps/UsageTypeStep";
export { InviteStep } from "./steps/InviteStep";
export { EnvironmentStep } from "./steps/EnvironmentStep";
export { TipsStep } from "./steps/TipsStep";
