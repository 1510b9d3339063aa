import { zodResolver } from "@hookform/resolvers/zod";
import i18next from "i18next";
import { useState } from "react";
import { useForm } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { Link, useNavigate, useSearchParams } from "react-router";
import { isServiceError } from "../../api/serviceError";
import { useAuth } from "../../holders/AuthProvider";
import { requestLanguage } from "../../i18n/languages";
import { writeText } from "../../storage";
import { signUpFieldErrors, signUpSchema, type SignUpForm } from "../formRules";
import { sessionService } from "../sessionService";
import { AuthCard, Field, FormMessage, PrimaryButton } from "./formParts";

const FORM_FIELDS = ["name", "email", "password", "confirm", "terms"] as const;

/** `/sign-up`: the account, then straight into it. */
export function SignUpPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const { loginUser } = useAuth();
  const [failure, setFailure] = useState<string | null>(null);
  const form = useForm<SignUpForm>({
    resolver: zodResolver(signUpSchema),
    defaultValues: { name: "", email: "", password: "", confirm: "", terms: false },
  });
  const invite = params.get("invite");
  const inviteConnection = params.get("invite_connection");

  const submit = form.handleSubmit(async ({ name, email, password }) => {
    setFailure(null);
    const lang = requestLanguage(i18next.language);
    try {
      await sessionService.signUp({
        name: name.trim(),
        email: email.trim(),
        password,
        token: invite,
        ...(inviteConnection ? { invite_connection_uuid: inviteConnection } : {}),
        lang,
      });
    } catch (error) {
      const fields = signUpFieldErrors(isServiceError(error) ? error.error : null);
      if (!fields) return setFailure(t("error_signup_email_message"));
      for (const [field, message] of Object.entries(fields)) {
        if ((FORM_FIELDS as readonly string[]).includes(field)) form.setError(field as (typeof FORM_FIELDS)[number], { message });
        else setFailure(message);
      }
      return;
    }
    writeText("local", "zibo_show_welcome_onboarding", "1");
    await loginUser({ email: email.trim(), password, invite, lang });
    // Through an invitation, the new account goes on to confirm it.
    navigate(invite ? `/invite/${encodeURIComponent(invite)}` : "/");
  });

  const { errors, isSubmitting } = form.formState;
  // Messages from the rules are keys; messages from the service are shown as they come.
  const message = (text: string | undefined) => (text === undefined ? undefined : t(text, { defaultValue: text }));
  return (
    <AuthCard title={t("page_sign_up")} subtitle={t("sign_up_subtitle")}>
      <form onSubmit={submit} noValidate className="flex flex-col gap-4" data-testid="sign-up-form">
        <Field label={t("name")} autoComplete="name" error={message(errors.name?.message)} {...form.register("name")} />
        <Field label={t("email")} type="email" autoComplete="email" error={message(errors.email?.message)} {...form.register("email")} />
        <Field label={t("password")} type="password" autoComplete="new-password" hint={t("password_rule_sign_up")} error={message(errors.password?.message)} {...form.register("password")} />
        <Field label={t("confirm_password")} type="password" autoComplete="new-password" error={message(errors.confirm?.message)} {...form.register("confirm")} />
        <div className="flex flex-col gap-1">
          <label className="flex items-center gap-2 text-sm">
            <input type="checkbox" {...form.register("terms")} aria-invalid={errors.terms ? true : undefined} />
            {t("accept_terms")}
          </label>
          {errors.terms && (
            <p role="alert" className="text-xs text-red-600">
              {message(errors.terms.message)}
            </p>
          )}
        </div>
        {failure && <FormMessage tone="error">{failure}</FormMessage>}
        <PrimaryButton type="submit" disabled={isSubmitting}>
          {t("create_account")}
        </PrimaryButton>
      </form>
      <p className="mt-5 text-center text-sm">
        {t("have_account")}{" "}
        <Link to={invite ? `/login?invite=${encodeURIComponent(invite)}` : "/login"} className="font-medium text-brand hover:underline dark:text-violet-300">
          {t("sign_in")}
        </Link>
      </p>
    </AuthCard>
  );
}
