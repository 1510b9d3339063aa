import { zodResolver } from "@hookform/resolvers/zod";
import i18next from "i18next";
import { useEffect, useRef, useState } from "react";
import { useForm } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { Link, useNavigate, useParams } from "react-router";
import { failureMessage } from "../failureMessage";
import { useAuth } from "../../core/holders/AuthProvider";
import { requestLanguage } from "../../core/i18n/languages";
import { AuthCard, Field, FormMessage, PrimaryButton } from "../../core/session/pages/formParts";
import { sessionService } from "../../core/session/sessionService";
import { enterpriseService } from "../enterpriseService";
import { inviteSignUpSchema, type InviteSignUpForm } from "../inviteSignUpRules";

/** `/sign-up/invite/:uuid`: an account for the invited address, then the invitation to confirm. */
export function InviteSignUpPage() {
  const { t } = useTranslation();
  const { uuid = "" } = useParams();
  const navigate = useNavigate();
  const { loginUser } = useAuth();
  const [failure, setFailure] = useState<string | null>(null);
  const form = useForm<InviteSignUpForm>({
    resolver: zodResolver(inviteSignUpSchema),
    defaultValues: { name: "", email: "", password: "", confirm: "" },
  });

  // The invited address fills the field once, when the page opens.
  const filled = useRef(false);
  useEffect(() => {
    if (filled.current || !uuid) return;
    filled.current = true;
    enterpriseService
      .invitationPreview(uuid)
      .then((invitation) => {
        if (invitation.email && form.getValues("email") === "") form.setValue("email", invitation.email);
      })
      .catch(() => undefined);
  }, [uuid, form]);

  const submit = form.handleSubmit(async ({ name, email, password }) => {
    setFailure(null);
    const lang = requestLanguage(i18next.language);
    try {
      await sessionService.signUp({ name: name.trim(), email: email.trim(), password, token: uuid, lang });
    } catch (error) {
      setFailure(failureMessage(error, t("error_signup_email_message")));
      return;
    }
    await loginUser({ email: email.trim(), password, lang });
    navigate(`/invite/${encodeURIComponent(uuid)}`);
  });

  const { errors, isSubmitting } = form.formState;
  const message = (text: string | undefined) => (text === undefined ? undefined : t(text, { defaultValue: text }));
  return (
    <AuthCard title={t("page_sign_up")} subtitle={t("invite_sign_up_subtitle")}>
      <form onSubmit={submit} noValidate className="flex flex-col gap-4" data-testid="invite-sign-up-form">
        <Field label={t("name")} autoComplete="name" error={message(errors.name?.message)} {...form.register("name")} />
        <Field label={t("email")} type="email" autoComplete="email" error={message(errors.email?.message)} {...form.register("email")} />
        <Field label={t("password")} type="password" autoComplete="new-password" hint={t("password_rule_sign_up")} error={message(errors.password?.message)} {...form.register("password")} />
        <Field label={t("confirm_password")} type="password" autoComplete="new-password" error={message(errors.confirm?.message)} {...form.register("confirm")} />
        {failure && <FormMessage tone="error">{failure}</FormMessage>}
        <PrimaryButton type="submit" disabled={isSubmitting}>
          {t("create_account")}
        </PrimaryButton>
      </form>
      <p className="mt-5 text-center text-sm">
        {t("have_account")}{" "}
        <Link to={`/login?invite=${encodeURIComponent(uuid)}`} className="font-medium text-brand hover:underline dark:text-violet-300">
          {t("sign_in")}
        </Link>
      </p>
    </AuthCard>
  );
}
