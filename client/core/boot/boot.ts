import { settings } from "../settings";
import { bootLanguage, bootMode, bootSignInForm, markBootFormWired, takeEarlySubmit } from "./bootLayer";
import { wireBootSignIn } from "./bootSignIn";

/**
 * The entry script. The entry page has already painted its boot layer (the sign-in page, or the
 * splash for a stored session). Signed out, this script only makes that sign-in form work, so
 * the page is usable with a few kilobytes of script; the application itself loads once the page
 * has painted (or when a sign-in starts) and takes the page over. With a stored session there is
 * no form to wait on, and the application starts at once.
 */

let code: Promise<typeof import("../main")> | null = null;
function applicationCode(): Promise<typeof import("../main")> {
  // A load that failed (a browser that went offline meanwhile) is tried again later.
  code ??= import("../main").catch((failure: unknown) => {
    code = null;
    throw failure;
  });
  return code;
}

/** The next moment worth trying a failed load again: back online, or a few seconds later. */
function nextChance(): Promise<void> {
  return new Promise((resolve) => {
    const done = () => {
      window.removeEventListener("online", done);
      clearTimeout(timer);
      resolve();
    };
    const timer = setTimeout(done, 3_000);
    window.addEventListener("online", done);
  });
}

let pendingSignIn: Promise<void> | null = null;
let handingOver = false;
let starting: Promise<void> | null = null;

/** Starts the application once its code is in and no sign-in of the boot form is under way. */
function startApplication(): Promise<void> {
  starting ??= (async () => {
    for (;;) {
      try {
        const { startApp } = await applicationCode();
        while (pendingSignIn) await pendingSignIn;
        handingOver = true;
        startApp();
        return;
      } catch (failure) {
        console.warn("[boot] the application did not load; trying again:", failure);
        await nextChance();
      }
    }
  })();
  return starting;
}

/** After the next frame has been drawn: the boot layer is on screen by then. */
function afterFirstPaint(run: () => void): void {
  requestAnimationFrame(() => setTimeout(run, 0));
}

const form = bootMode() === "sign-in" ? bootSignInForm() : null;
if (form) {
  wireBootSignIn(form, {
    apiBaseUrl: settings.apiBaseUrl,
    language: bootLanguage(),
    isHandingOver: () => handingOver,
    onSignInStart: (done) => {
      // The application's code loads while the service checks the password; it starts on the
      // page the sign-in leads to, with the stored session, or back on this form after a refusal.
      void applicationCode().catch(() => undefined);
      pendingSignIn = done.then((path) => {
        if (path) window.history.replaceState(null, "", path);
        pendingSignIn = null;
      });
      void startApplication();
    },
  });
  markBootFormWired();
  // What the entry benchmark measures up to: from here the sign-in page works.
  performance.mark("zibo:sign-in-interactive");
  if (takeEarlySubmit()) form.requestSubmit();
  afterFirstPaint(() => void startApplication());
} else {
  void startApplication();
}
