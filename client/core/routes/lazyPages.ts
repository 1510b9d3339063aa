import { lazy, type ComponentType } from "react";

// The entry page carries the sign-in path only: the frames behind sign-in, the other signed-out
// pages and every feature load on first use. Navigations are transitions, so the current page
// stays on screen until the next one has loaded; a first load (a reload on a signed-in route)
// shows the splash of the boot boundary meanwhile.
const signedIn = () => import("./signedInPages");
const account = () => import("./accountPages");

function lazyNamed<P extends object>(load: () => Promise<ComponentType<P>>) {
  return lazy(async () => ({ default: await load() }));
}

export const MainFrame = lazyNamed(async () => (await signedIn()).MainFrame);
export const EnterprisesFrame = lazyNamed(async () => (await signedIn()).EnterprisesFrame);
export const EnterpriseGate = lazyNamed(async () => (await signedIn()).EnterpriseGate);
export const EntryRedirectPage = lazyNamed(async () => (await signedIn()).EntryRedirectPage);
export const ProfileUserPage = lazyNamed(async () => (await signedIn()).ProfileUserPage);

export const NotFoundPage = lazyNamed(async () => (await account()).NotFoundPage);
export const EmailVerifiedPage = lazyNamed(async () => (await account()).EmailVerifiedPage);
export const ForgotPasswordPage = lazyNamed(async () => (await account()).ForgotPasswordPage);
export const ResetPasswordPage = lazyNamed(async () => (await account()).ResetPasswordPage);
export const SignUpPage = lazyNamed(async () => (await account()).SignUpPage);
export const VerifyEmailPage = lazyNamed(async () => (await account()).VerifyEmailPage);
