import { zodResolver } from "@hookform/resolvers/zod";
import i18next from "i18next";
import { useEffect, useRef, useState } from "react";
import { useForm } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { Link, useNavigate, useParams, useSearchParams } from "react-router";
import { z } from "zod";
import { useAuth } from "../../holders/AuthProvider";
import { requestLanguage } from "../../i18n/languages";
import { preloadSignedInPages } from "../../routes/lazyPages";
import { safeRedirectTarget } from "../../routes/redirect";
import { AuthCard, Field, FormMessage, PrimaryButton } from "./formParts";

const schema = z.object({
  email: z.string().trim().email("Email inválido"),
  password: z.string().min(1),
});
type Credentials = z.infer<typeof schema>;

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
  const [failure, setFailure] = useState<"credentials" | "unavailable" | null>(null);
  const invite = params.get("invite");
  const inviteConnection = params.get("invite_connection");
  const redirect = safeRedirectTarget(params.get("redirect"));

  const form = useForm<Credentials>({ resolver: zodResolver(schema), defaultValues: { email: "", password: "" } });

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
    if (inviteConnection) navigate(connectionInvitePath(inviteConnection));
    else if (invite) navigate(invitationPath(invite));
    else navigate(redirect ?? "/");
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
