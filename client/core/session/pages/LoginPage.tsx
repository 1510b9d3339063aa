import i18next from "i18next";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { useForm, type Resolver } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { Link, useNavigate, useParams, useSearchParams } from "react-router";
import { readBootSignIn, removeBootLayer } from "../../boot/bootLayer";
import { useAuth } from "../../holders/AuthProvider";
import { requestLanguage } from "../../i18n/languages";
import { preloadSignedInPages } from "../../routes/lazyPages";
import { afterSignInPath, signInFieldErrors, signInPageQuery, type SignInFailure } from "../signIn";
import { AuthCard, Field, FormMessage, PrimaryButton } from "./formParts";

interface Credentials {
  email: string;
  password: string;
}

/** The form's rules, the same the boot layer's sign-in form applies before the page loads. */
const resolver: Resolver<Credentials> = (values) => {
  const errors = signInFieldErrors(values);
  const fieldErrors = {
    ...(errors.email ? { email: { type: "pattern", message: errors.email } } : {}),
    ...(errors.password ? { password: { type: "required" } } : {}),
  };
  return Object.keys(fieldErrors).length > 0 ? { values: {}, errors: fieldErrors } : { values, errors: {} };
};

const enterprisePath = (uuid: string) => `/c/${encodeURIComponent(uuid)}/`;
const connectionInvitePath = (uuid: string) => `/connection-invite/${encodeURIComponent(uuid)}`;
// An invitation is always shown to confirm; signing in never accepts it by itself.
const invitationPath = (token: string) => `/invite/${encodeURIComponent(token)}`;

/** `/login` and `/login/:enterprise_uuid`. */
export function LoginPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { enterprise_uuid: routeEnterprise } = useParams();
  const [params] = useSearchParams();
  const { isAuthenticated, loginUser } = useAuth();
  const [failure, setFailure] = useState<SignInFailure | null>(null);
  const query = signInPageQuery(`?${params.toString()}`);
  const { invite, inviteConnection } = query;

  const form = useForm<Credentials>({ resolver, defaultValues: { email: "", password: "" } });

  // Someone already signed in does not need this page: send them on, as the link intended.
  const handled = useRef(false);
  const justSignedIn = useRef(false);
  useEffect(() => {
    if (!isAuthenticated || handled.current || justSignedIn.current) return;
    handled.current = true;
    if (invite) {
      navigate(invitationPath(invite), { replace: true });
    } else if (routeEnterprise) {
      navigate(enterprisePath(routeEnterprise), { replace: true });
    } else if (inviteConnection) {
      navigate(connectionInvitePath(inviteConnection), { replace: true });
    } else {
      navigate({ pathname: "/", search: params.toString() ? `?${params.toString()}` : "" }, { replace: true });
    }
  }, [isAuthenticated, routeEnterprise, invite, inviteConnection, params, navigate]);

  const submit = form.handleSubmit(async ({ email, password }) => {
    setFailure(null);
    justSignedIn.current = true;
    // The frames behind sign-in load while the service checks the password.
    preloadSignedInPages();
    const outcome = await loginUser({ email: email.trim(), password, invite, lang: requestLanguage(i18next.language) });
    if (!outcome.ok) {
      justSignedIn.current = false;
      setFailure(outcome.reason);
      return;
    }
    navigate(afterSignInPath(query));
  });

  const caret = useRef<{ field: "email" | "password"; selection: { start: number; end: number } | null } | null>(null);
  // The entry page painted this form before the application loaded: what the user typed there,
  // where the caret stands and any message shown move into this form, and the boot layer goes,
  // all before the next frame.
  useLayoutEffect(() => {
    const boot = readBootSignIn();
    if (!boot) return;
    form.setValue("email", boot.email);
    form.setValue("password", boot.password);
    if (boot.fieldErrors.email) form.setError("email", { type: "pattern", message: boot.fieldErrors.email });
    if (boot.fieldErrors.password) form.setError("password", { type: "required" });
    setFailure(boot.failure);
    removeBootLayer();
    caret.current = boot.focused ? { field: boot.focused, selection: boot.selection } : null;
    if (boot.submitRequested) void submit();
    // Once, when the page first shows.
  }, []);

  // The caret goes back where it stood once the page has drawn the values it took over (drawing
  // them puts the caret at their end).
  useLayoutEffect(() => {
    const wanted = caret.current;
    if (!wanted) return;
    // Kept for the commits of this frame (the page draws again right away with what it took over).
    requestAnimationFrame(() => (caret.current = null));
    const field = document.getElementById(wanted.field);
    if (!(field instanceof HTMLInputElement)) return;
    field.focus();
    if (!wanted.selection) return;
    try {
      field.setSelectionRange(wanted.selection.start, wanted.selection.end);
    } catch {
      // Inputs of type email have no selection to set in some engines.
    }
  });

  const signUpSearch = inviteConnection
    ? `?invite_connection=${encodeURIComponent(inviteConnection)}`
    : invite
      ? `?invite=${encodeURIComponent(invite)}`
      : "";
  const { errors, isSubmitting } = form.formState;
  return (
    <AuthCard title={t("page_login")} subtitle={t("login_subtitle")}>
      <form onSubmit={submit} noValidate className="flex flex-col gap-4" data-testid="login-form">
        <Field label={t("email")} type="email" autoComplete="email" error={errors.email?.message} {...form.register("email")} />
        <Field label={t("password")} type="password" autoComplete="current-password" error={errors.password ? t("error_password_required") : undefined} {...form.register("password")} />
        {failure === "credentials" && <FormMessage tone="error">{t("incorrect_login_data")}</FormMessage>}
        {failure === "unavailable" && <FormMessage tone="error">{t("login_service_unavailable")}</FormMessage>}
        <div className="flex justify-end">
          <Link to="/forgot-password" className="text-sm text-brand hover:underline dark:text-violet-300">
            {t("forgot_password_link")}
          </Link>
        </div>
        <PrimaryButton type="submit" disabled={isSubmitting}>
          {isSubmitting ? t("signing_in") : t("sign_in")}
        </PrimaryButton>
      </form>
      <div className="mt-4 flex flex-col gap-2">
        <button type="button" disabled className="flex items-center justify-between rounded-md border border-zinc-200 px-3 py-2 text-sm text-zinc-500 dark:border-zinc-800">
          <span>{t("continue_with_sso")}</span>
          <span className="rounded bg-zinc-100 px-1.5 py-0.5 text-xs dark:bg-zinc-800">{t("coming_soon")}</span>
        </button>
      </div>
      <p className="mt-5 text-center text-sm">
        {t("no_account")}{" "}
        <Link to={`/sign-up${signUpSearch}`} className="font-medium text-brand hover:underline dark:text-violet-300">
          {t("create_account")}
        </Link>
      </p>
    </AuthCard>
  );
}
