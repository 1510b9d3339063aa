import type { EnterpriseRole, UserRecord } from "../records";
import { safeRedirectTarget } from "../routes/redirect";
import { keysWithPrefix, removeKey, writeJson, writeText } from "../storage";

/**
 * Signing in, apart from any framework: the form's rules, what a successful answer stores and
 * where the sign-in page goes next. The sign-in page painted before the application loads and the
 * application's own sign-in page share them.
 */

export interface SignInAnswer {
  user: UserRecord;
  token: string;
  role?: EnterpriseRole | null;
  invite_accepted?: boolean;
  invited_enterprise?: { uuid?: string } | null;
}

export type SignInFailure = "credentials" | "unavailable";
export type SignInOutcome = { ok: true } | { ok: false; reason: SignInFailure };

export function isSignInAnswer(value: unknown): value is SignInAnswer {
  const answer = value as Partial<SignInAnswer> | null;
  return typeof answer === "object" && answer !== null && typeof answer.token === "string" && answer.token !== "" && typeof answer.user === "object" && answer.user !== null;
}

/** A failed call's outcome: the service refusing the credentials, or the service not there. */
export function signInFailureOf(status: number): SignInFailure {
  return status >= 500 ? "unavailable" : "credentials";
}

const PAUSED_FILTER_PREFIX = "env-filter-main-paused:";

/** What a successful sign-in keeps: the user and token for good, the role for this window. */
export function storeSignedInSession(answer: SignInAnswer): void {
  for (const key of keysWithPrefix("session", PAUSED_FILTER_PREFIX)) removeKey("session", key);
  writeJson("local", "user", answer.user);
  writeText("local", "token", answer.token);
  if (answer.role !== undefined && answer.role !== null) writeJson("session", "role", answer.role);
}

// The address test of the sign-in form: a local part, "@", and a domain with a dot and a
// top-level part of two letters or more.
const EMAIL = /^(?!\.)(?!.*\.\.)[A-Za-z0-9_'+\-.]*[A-Za-z0-9_+-]@([A-Za-z0-9][A-Za-z0-9-]*\.)+[A-Za-z]{2,}$/;

export interface SignInFieldErrors {
  /** The fixed text "Email inválido". */
  email?: string;
  /** The password is empty (shown with the key `error_password_required`). */
  password?: true;
}

export function signInFieldErrors(values: { email: string; password: string }): SignInFieldErrors {
  const errors: SignInFieldErrors = {};
  if (!EMAIL.test(values.email.trim())) errors.email = "Email inválido";
  if (values.password.length === 0) errors.password = true;
  return errors;
}

export interface SignInPageQuery {
  invite: string | null;
  inviteConnection: string | null;
  /** Already checked to be a path of this app. */
  redirect: string | null;
}

export function signInPageQuery(search: string): SignInPageQuery {
  const params = new URLSearchParams(search);
  return { invite: params.get("invite"), inviteConnection: params.get("invite_connection"), redirect: safeRedirectTarget(params.get("redirect")) };
}

/** Where the sign-in page goes after a successful sign-in. */
export function afterSignInPath(query: SignInPageQuery): string {
  if (query.inviteConnection) return `/connection-invite/${encodeURIComponent(query.inviteConnection)}`;
  // An invitation is always shown to confirm; signing in never accepts it by itself.
  if (query.invite) return `/invite/${encodeURIComponent(query.invite)}`;
  return query.redirect ?? "/";
}
