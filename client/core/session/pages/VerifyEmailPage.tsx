import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { isServiceError } from "../../api/serviceError";
import { useAuth } from "../../holders/AuthProvider";
import { readText, writeText } from "../../storage";
import { sessionService } from "../sessionService";
import { CODE_LENGTH, COOLDOWN_KEY, RESEND_COOLDOWN_MS, codeDigits, cooldownSecondsLeft } from "../verification";
import { AuthCard, Field, PrimaryButton, SecondaryButton } from "./formParts";

const CODE_ERROR_TOAST = "verify-email-code-error";

/** `/verify-email`: the six-digit code sent to the user's address. */
export function VerifyEmailPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { user, updateUserContext } = useAuth();
  const [code, setCode] = useState("");
  const [busy, setBusy] = useState(false);
  const [secondsLeft, setSecondsLeft] = useState(() => cooldownSecondsLeft(readText("local", COOLDOWN_KEY), Date.now()));
  const [editingEmail, setEditingEmail] = useState(false);
  const [newEmail, setNewEmail] = useState("");
  const userId = user?.id;
  const verified = Boolean(user?.email_verified_at);

  // Someone already verified (here or on another device) goes on.
  const checked = useRef(false);
  useEffect(() => {
    if (verified) return void navigate("/", { replace: true });
    if (checked.current || userId === undefined) return;
    checked.current = true;
    sessionService
      .readUser(userId)
      .then(({ user: fresh }) => {
        if (fresh?.email_verified_at) {
          updateUserContext(fresh);
          navigate("/", { replace: true });
        }
      })
      .catch(() => undefined);
  }, [verified, userId, navigate, updateUserContext]);

  // The countdown follows the stored time, so it survives a reload.
  useEffect(() => {
    if (secondsLeft <= 0) return;
    const timer = setInterval(() => setSecondsLeft(cooldownSecondsLeft(readText("local", COOLDOWN_KEY), Date.now())), 1000);
    return () => clearInterval(timer);
  }, [secondsLeft > 0]);

  const submit = async (value: string) => {
    if (busy || value.length !== CODE_LENGTH) return;
    setBusy(true);
    try {
      const answer = await sessionService.verifyCode(value);
      updateUserContext({ ...(answer.user ?? {}), email_verified_at: answer.user?.email_verified_at ?? new Date().toISOString() });
      // An earlier wrong code's message no longer holds.
      toast.dismiss(CODE_ERROR_TOAST);
      toast.success(t("email_verified_success"));
      navigate("/", { replace: true });
    } catch (failure) {
      const message = isServiceError(failure) && typeof failure.error === "string" && failure.error ? failure.error : t("invalid_code");
      toast.error(message, { id: CODE_ERROR_TOAST });
      setCode("");
    } finally {
      setBusy(false);
    }
  };

  const onCodeChange = (input: string) => {
    const digits = codeDigits(input);
    setCode(digits);
    if (digits.length === CODE_LENGTH) void submit(digits);
  };

  const resend = async () => {
    try {
      await sessionService.resendVerification();
      writeText("local", COOLDOWN_KEY, String(Date.now() + RESEND_COOLDOWN_MS));
      setSecondsLeft(cooldownSecondsLeft(readText("local", COOLDOWN_KEY), Date.now()));
      toast.success(t("code_resent"));
    } catch {
      toast.error(t("verification_email_resend_failed"));
    }
  };

  const saveEmail = async () => {
    const address = newEmail.trim();
    if (address === "" || address === user?.email) return setEditingEmail(false);
    try {
      await sessionService.changeEmail(address);
      updateUserContext({ email: address });
      toast.success(t("email_updated_check_inbox"));
      setEditingEmail(false);
    } catch {
      toast.error(t("email_update_failed"));
    }
  };

  return (
    <AuthCard title={t("page_verify_email")} subtitle={t("verify_email_sent_to", { email: user?.email ?? "" })}>
      <div className="flex flex-col gap-4">
        <Field
          label={t("verification_code")}
          name="code"
          inputMode="numeric"
          autoComplete="one-time-code"
          value={code}
          disabled={busy}
          onChange={(event) => onCodeChange(event.target.value)}
          onPaste={(event) => {
            event.preventDefault();
            onCodeChange(event.clipboardData.getData("text"));
          }}
        />
        <SecondaryButton type="button" onClick={() => void resend()} disabled={secondsLeft > 0}>
          {secondsLeft > 0 ? t("resend_code_in", { seconds: secondsLeft }) : t("resend_code")}
        </SecondaryButton>
        {editingEmail ? (
          <div className="flex flex-col gap-2">
            <Field label={t("new_email")} name="new-email" type="email" value={newEmail} onChange={(event) => setNewEmail(event.target.value)} />
            <PrimaryButton type="button" onClick={() => void saveEmail()}>
              {t("save")}
            </PrimaryButton>
          </div>
        ) : (
          <button type="button" className="text-sm text-brand hover:underline dark:text-violet-300" onClick={() => { setNewEmail(user?.email ?? ""); setEditingEmail(true); }}>
            {t("change_email")}
          </button>
        )}
      </div>
    </AuthCard>
  );
}
