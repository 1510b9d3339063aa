import { zodResolver } from "@hookform/resolvers/zod";
import { useState } from "react";
import { useForm } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useAuth } from "../../holders/AuthProvider";
import { changePasswordSchema } from "../formRules";
import { Field, PrimaryButton, SecondaryButton } from "../pages/formParts";
import { sessionService } from "../sessionService";

export function SecurityTab() {
  const { t } = useTranslation();
  const { logoutContext } = useAuth();
  const [busy, setBusy] = useState(false);
  const form = useForm<{ current: string; fresh: string; confirm: string }>({
    resolver: zodResolver(changePasswordSchema),
    defaultValues: { current: "", fresh: "", confirm: "" },
  });

  const change = (logoutOthers: boolean) =>
    form.handleSubmit(async ({ current, fresh }) => {
      setBusy(true);
      try {
        await sessionService.changePassword(current, fresh, logoutOthers);
        form.reset();
        if (logoutOthers) {
          toast.success(t("password_changed_and_others_logged_out"));
          logoutContext();
        } else {
          toast.success(t("password_changed_successfully"));
        }
      } catch {
        toast.error(t("invalid_current_password"));
      } finally {
        setBusy(false);
      }
    })();

  const { errors } = form.formState;
  const message = (key: string | undefined) => (key ? t(key) : undefined);
  return (
    <form onSubmit={(event) => event.preventDefault()} className="flex max-w-sm flex-col gap-4" data-testid="security-form">
      <Field label={t("current_password")} type="password" autoComplete="current-password" error={message(errors.current?.message)} {...form.register("current")} />
      <Field label={t("new_password")} type="password" autoComplete="new-password" hint={t("password_rule_security")} error={message(errors.fresh?.message)} {...form.register("fresh")} />
      <Field label={t("confirm_password")} type="password" autoComplete="new-password" error={message(errors.confirm?.message)} {...form.register("confirm")} />
      <div className="flex flex-wrap gap-2">
        <PrimaryButton type="button" disabled={busy} onClick={() => void change(false)}>
          {t("change_password")}
        </PrimaryButton>
        <SecondaryButton type="button" disabled={busy} onClick={() => void change(true)}>
          {t("change_password_logout_others")}
        </SecondaryButton>
      </div>
    </form>
  );
}
