import { zodResolver } from "@hookform/resolvers/zod";
import i18next from "i18next";
import { useState } from "react";
import { useForm } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { Link, useSearchParams } from "react-router";
import { z } from "zod";
import { requestLanguage } from "../../i18n/languages";
import { resetPasswordSchema } from "../formRules";
import { sessionService } from "../sessionService";
import { AuthCard, Field, FormMessage, PrimaryButton } from "./formParts";

function BackToLogin() {
  const { t } = useTranslation();
  return (
    <p className="mt-5 text-center text-sm">
      <Link to="/login" className="font-medium text-brand hover:underline dark:text-violet-300">
        {t("back_to_login")}
      </Link>
    </p>
  );
}

const emailSchema = z.object({ email: z.string().trim().email("Email inválido") });

/** `/forgot-password`: the same answer whether or not the address is known. */
export function ForgotPasswordPage() {
  const { t } = useTranslation();
  const [sent, setSent] = useState(false);
  const form = useForm<{ email: string }>({ resolver: zodResolver(emailSchema), defaultValues: { email: "" } });
  const submit = form.handleSubmit(async ({ email }) => {
    await sessionService.requestPasswordReset(email.trim(), requestLanguage(i18next.language)).catch(() => undefined);
    setSent(true);
  });
  return (
    <AuthCard title={t("page_forgot_password")}>
      {sent ? (
        <FormMessage tone="success">{t("verify_email_text")}</FormMessage>
      ) : (
        <form onSubmit={submit} noValidate className="flex flex-col gap-4">
          <Field label={t("email")} type="email" autoComplete="email" error={form.formState.errors.email?.message} {...form.register("email")} />
          <PrimaryButton type="submit" disabled={form.formState.isSubmitting}>
            {t("send_recovery_link")}
          </PrimaryButton>
        </form>
      )}
      <BackToLogin />
    </AuthCard>
  );
}

/** `/reset-password?token=`: the new password chosen from the e-mailed link. */
export function ResetPasswordPage() {
  const { t } = useTranslation();
  const [params] = useSearchParams();
  const token = params.get("token");
  const [result, setResult] = useState<"done" | "failed" | null>(token ? null : "failed");
  const form = useForm<{ password: string; confirm: string }>({ resolver: zodResolver(resetPasswordSchema), defaultValues: { password: "", confirm: "" } });
  const submit = form.handleSubmit(async ({ password }) => {
    if (!token) return setResult("failed");
    try {
      await sessionService.setNewPassword(token, password);
      setResult("done");
    } catch {
      setResult("failed");
    }
  });
  const { errors } = form.formState;
  return (
    <AuthCard title={t("page_reset_password")}>
      {result === "done" ? (
        <FormMessage tone="success">{t("success_reset_message")}</FormMessage>
      ) : (
        <form onSubmit={submit} noValidate className="flex flex-col gap-4">
          {result === "failed" && <FormMessage tone="error">{t("error_reset_message")}</FormMessage>}
          <Field label={t("new_password")} type="password" autoComplete="new-password" hint={t("password_rule_reset")} error={errors.password && t(errors.password.message ?? "")} {...form.register("password")} />
          <Field label={t("confirm_password")} type="password" autoComplete="new-password" error={errors.confirm && t(errors.confirm.message ?? "")} {...form.register("confirm")} />
          <PrimaryButton type="submit" disabled={form.formState.isSubmitting || !token}>
            {t("save")}
          </PrimaryButton>
        </form>
      )}
      <BackToLogin />
    </AuthCard>
  );
}
