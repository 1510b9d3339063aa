import type { SignInFailure, SignInFieldErrors } from "../session/signIn";

/**
 * The boot layer: the sign-in page (or the splash, for a stored session) that the entry page
 * carries as plain markup, painted before any script runs. It covers the window until the
 * application has drawn the same screen underneath; then the application takes over what the
 * user typed there and the layer goes, in one frame.
 */

export type BootMode = "sign-in" | "splash";

const LAYER_ID = "boot";

function layer(): HTMLElement | null {
  return typeof document === "undefined" ? null : document.getElementById(LAYER_ID);
}

export function bootMode(): BootMode | null {
  const mode = layer()?.dataset.boot;
  return mode === "sign-in" || mode === "splash" ? mode : null;
}

/** The language the boot layer was drawn in (the entry page carries both and keeps one). */
export function bootLanguage(): string {
  return layer()?.querySelector("[data-boot-screen][lang]")?.getAttribute("lang") ?? "pt-BR";
}

/**
 * Whether the form was sent before any module ran: the entry page's inline script keeps the
 * engine from sending it (which would put the password into the address) and notes it here.
 */
export function takeEarlySubmit(): boolean {
  const element = layer();
  const sent = element?.dataset.submitted === "true";
  if (element) delete element.dataset.submitted;
  return sent;
}

/** The entry script has wired the form: the inline script stops noting early sends. */
export function markBootFormWired(): void {
  layer()?.setAttribute("data-wired", "true");
}

/** The boot layer's sign-in form, while it is there. */
export function bootSignInForm(): HTMLFormElement | null {
  const form = bootMode() === "sign-in" ? layer()?.querySelector("form") : null;
  return form instanceof HTMLFormElement ? form : null;
}

export interface BootSignInState {
  email: string;
  password: string;
  focused: "email" | "password" | null;
  selection: { start: number; end: number } | null;
  failure: SignInFailure | null;
  fieldErrors: SignInFieldErrors;
  /** The user sent the form while the application was taking over: the page sends it again. */
  submitRequested: boolean;
}

/** What the boot form says now, kept by the sign-in controller between events. */
const shown: { failure: SignInFailure | null; fieldErrors: SignInFieldErrors; submitRequested: boolean } = {
  failure: null,
  fieldErrors: {},
  submitRequested: false,
};

export function rememberBootFeedback(failure: SignInFailure | null, fieldErrors: SignInFieldErrors): void {
  shown.failure = failure;
  shown.fieldErrors = fieldErrors;
}

export function rememberBootSubmit(): void {
  shown.submitRequested = true;
}

function input(form: HTMLFormElement, name: "email" | "password"): HTMLInputElement | null {
  const element = form.elements.namedItem(name);
  return element instanceof HTMLInputElement ? element : null;
}

/** What the user typed into the boot form and where the caret stands, for the page that takes over. */
export function readBootSignIn(): BootSignInState | null {
  const form = bootSignInForm();
  if (!form) return null;
  const email = input(form, "email");
  const password = input(form, "password");
  const active = document.activeElement;
  const focused = active === email ? "email" : active === password ? "password" : null;
  const caret = focused === "email" ? email : focused === "password" ? password : null;
  let selection: BootSignInState["selection"] = null;
  try {
    if (caret && caret.selectionStart !== null && caret.selectionEnd !== null) selection = { start: caret.selectionStart, end: caret.selectionEnd };
  } catch {
    // Inputs of type email have no selection to read in some engines.
  }
  return {
    email: email?.value ?? "",
    password: password?.value ?? "",
    focused,
    selection,
    failure: shown.failure,
    fieldErrors: { ...shown.fieldErrors },
    submitRequested: shown.submitRequested,
  };
}

/** Takes the boot layer away (once the application shows the same screen); marks the app as started. */
export function removeBootLayer(): void {
  layer()?.remove();
  if (typeof document !== "undefined") document.documentElement.dataset.appStarted = "true";
}
