import { incorrect_login_data as ptIncorrect, login_service_unavailable as ptUnavailable, error_password_required as ptPasswordRequired, signing_in as ptSigningIn } from "../../shared/locales/pt-BR/translation.json";
import { incorrect_login_data as enIncorrect, login_service_unavailable as enUnavailable, error_password_required as enPasswordRequired, signing_in as enSigningIn } from "../../shared/locales/en/translation.json";
import { requestLanguage } from "../i18n/languages";
import {
  afterSignInPath,
  isSignInAnswer,
  signInFailureOf,
  signInFieldErrors,
  signInPageQuery,
  storeSignedInSession,
  type SignInFailure,
  type SignInFieldErrors,
} from "../session/signIn";
import { rememberBootFeedback, rememberBootSubmit } from "./bootLayer";

/**
 * The boot layer's sign-in form at work before the application has loaded: the same rules,
 * the same call and the same messages as the application's sign-in page, drawn into the
 * layer's markup as that page would draw them. A successful sign-in stores the session and
 * hands over to the application at the page the sign-in leads to.
 */

const TEXTS = {
  "pt-BR": { incorrect: ptIncorrect, unavailable: ptUnavailable, passwordRequired: ptPasswordRequired, signingIn: ptSigningIn },
  en: { incorrect: enIncorrect, unavailable: enUnavailable, passwordRequired: enPasswordRequired, signingIn: enSigningIn },
};

export interface BootSignInPorts {
  apiBaseUrl: string;
  /** The page's language, as the boot layer shows it. */
  language: string;
  /** True once the application is taking the page over: a sign-in sent now is left to it. */
  isHandingOver: () => boolean;
  /**
   * A sign-in request left; `done` gives the page it leads to once the session is stored, or
   * null when it failed (its message is shown).
   */
  onSignInStart: (done: Promise<string | null>) => void;
}

function fieldOf(form: HTMLFormElement, name: "email" | "password"): HTMLInputElement | null {
  const element = form.elements.namedItem(name);
  return element instanceof HTMLInputElement ? element : null;
}

/** A field's error under it, as the application's field draws it. */
function showFieldError(input: HTMLInputElement | null, message: string | undefined): void {
  if (!input) return;
  const id = `${input.id}-error`;
  document.getElementById(id)?.remove();
  const hint = input.getAttribute("aria-describedby")?.split(" ").filter((part) => part !== id && part !== "") ?? [];
  if (!message) {
    input.removeAttribute("aria-invalid");
    if (hint.length > 0) input.setAttribute("aria-describedby", hint.join(" "));
    else input.removeAttribute("aria-describedby");
    return;
  }
  const error = document.createElement("p");
  error.id = id;
  error.setAttribute("role", "alert");
  error.className = "text-xs text-red-600";
  error.textContent = message;
  input.parentElement?.append(error);
  input.setAttribute("aria-invalid", "true");
  input.setAttribute("aria-describedby", [...hint, id].join(" "));
}

/** The failure message above the "forgot password" link, as the application's page draws it. */
function showFailure(form: HTMLFormElement, text: string | null): void {
  form.querySelector("[data-boot-failure]")?.remove();
  if (!text) return;
  const message = document.createElement("p");
  message.dataset.bootFailure = "";
  message.setAttribute("role", "alert");
  message.className = "rounded-md px-3 py-2 text-sm bg-red-50 text-red-700";
  message.textContent = text;
  const button = form.querySelector('button[type="submit"]');
  // The link's row sits right before the submit button.
  const row = button?.previousElementSibling ?? null;
  form.insertBefore(message, row);
}

export function wireBootSignIn(form: HTMLFormElement, ports: BootSignInPorts): void {
  const texts = TEXTS[requestLanguage(ports.language)];
  const button = form.querySelector<HTMLButtonElement>('button[type="submit"]');
  const idleLabel = button?.textContent ?? "";
  let busy = false;

  const show = (failure: SignInFailure | null, errors: SignInFieldErrors) => {
    rememberBootFeedback(failure, errors);
    showFieldError(fieldOf(form, "email"), errors.email);
    showFieldError(fieldOf(form, "password"), errors.password ? texts.passwordRequired : undefined);
    showFailure(form, failure === "credentials" ? texts.incorrect : failure === "unavailable" ? texts.unavailable : null);
  };

  form.addEventListener("submit", (event) => {
    // Never a native submission: it would put the password into the address.
    event.preventDefault();
    if (busy) return;
    if (ports.isHandingOver()) return rememberBootSubmit();
    const email = fieldOf(form, "email")?.value ?? "";
    const password = fieldOf(form, "password")?.value ?? "";
    const errors = signInFieldErrors({ email, password });
    show(null, errors);
    if (errors.email || errors.password) return;

    busy = true;
    if (button) {
      button.disabled = true;
      button.textContent = texts.signingIn;
    }
    const query = signInPageQuery(window.location.search);
    const body = { email: email.trim(), password, lang: requestLanguage(ports.language), ...(query.invite ? { invite: query.invite } : {}) };
    const done = signIn(ports.apiBaseUrl, body).then((failure) => {
      if (failure === null) return afterSignInPath(query);
      busy = false;
      if (button) {
        button.disabled = false;
        button.textContent = idleLabel;
      }
      show(failure, {});
      return null;
    });
    ports.onSignInStart(done);
  });
}

/** POST /auth as the application's client sends it; null once the session is stored. */
async function signIn(apiBaseUrl: string, body: Record<string, string>): Promise<SignInFailure | null> {
  try {
    const response = await fetch(`${apiBaseUrl}/auth`, {
      method: "POST",
      credentials: "include",
      headers: { "Content-Type": "application/json", Accept: "application/json" },
      body: JSON.stringify(body),
    });
    if (!response.ok) return signInFailureOf(response.status);
    const answer: unknown = await response.json();
    if (!isSignInAnswer(answer)) return "unavailable";
    storeSignedInSession(answer);
    return null;
  } catch {
    return "unavailable";
  }
}
