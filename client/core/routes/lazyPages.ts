import { createElement, lazy, useState, type ComponentType } from "react";

// The entry page carries the sign-in path only: the frames behind sign-in, the other signed-out
// pages and every feature load on first use. Navigations are transitions, so the current page
// stays on screen until the next one has loaded; a first load (a reload on a signed-in route)
// shows the splash of the boot boundary meanwhile.

/**
 * A chunk of pages loaded on first use, or earlier with `preload` when the next page is known
 * (signing in). Once the chunk is in, its pages render at once: a lazy component suspends on its
 * first render even when its code is there, and a boundary that has shown its fallback keeps it
 * for a few hundred milliseconds before revealing what loaded.
 */
export function lazyChunk<M>(load: () => Promise<M>) {
  let loaded: M | null = null;
  const get = () => load().then((module) => (loaded = module));
  return {
    // A failed preload costs nothing: the page loads the chunk again when it is first shown.
    preload: () => void get().catch(() => undefined),
    page<P extends object>(pick: (module: M) => ComponentType<P>): ComponentType<P> {
      const Lazy = lazy(async () => ({ default: pick(await get()) }));
      return function ChunkPage(props: P) {
        // Chosen once per mount, so a page never changes type under its own state.
        const [Page] = useState<ComponentType<P>>(() => (loaded ? pick(loaded) : Lazy));
        return createElement(Page, props);
      };
    },
  };
}

const signedIn = lazyChunk(() => import("./signedInPages"));
const account = lazyChunk(() => import("./accountPages"));

/** Starts loading the frames behind sign-in, e.g. while the sign-in request is under way. */
export const preloadSignedInPages = signedIn.preload;

export const MainFrame = signedIn.page((m) => m.MainFrame);
export const EnterprisesFrame = signedIn.page((m) => m.EnterprisesFrame);
export const EnterpriseGate = signedIn.page((m) => m.EnterpriseGate);
export const EntryRedirectPage = signedIn.page((m) => m.EntryRedirectPage);
export const ProfileUserPage = signedIn.page((m) => m.ProfileUserPage);

export const NotFoundPage = account.page((m) => m.NotFoundPage);
export const EmailVerifiedPage = account.page((m) => m.EmailVerifiedPage);
export const ForgotPasswordPage = account.page((m) => m.ForgotPasswordPage);
export const ResetPasswordPage = account.page((m) => m.ResetPasswordPage);
export const SignUpPage = account.page((m) => m.SignUpPage);
export const VerifyEmailPage = account.page((m) => m.VerifyEmailPage);
