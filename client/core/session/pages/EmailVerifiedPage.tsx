import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { useAuth } from "../../holders/AuthProvider";
import { AuthCard, FormMessage } from "./formParts";

const WAIT_MS = 2000;
const FAILED_COUNTDOWN_S = 8;

/** Reads the one-time token once and takes it out of the address, so it is not kept in history. */
function takeTokenFromAddress(): string | null {
  const url = new URL(window.location.href);
  const token = url.searchParams.get("token");
  if (token !== null) {
    url.searchParams.delete("token");
    window.history.replaceState(window.history.state, "", url.pathname + url.search + url.hash);
  }
  return token && token.trim() !== "" ? token : null;
}

/** `/email-verified?token=`: the link of the verification e-mail signs the user in. */
export function EmailVerifiedPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { loginUserWithToken } = useAuth();
  const [token] = useState(takeTokenFromAddress);
  const [secondsLeft, setSecondsLeft] = useState<number | null>(null);
  const started = useRef(false);

  useEffect(() => {
    if (!token) return void navigate("/login", { replace: true });
    if (started.current) return;
    started.current = true;
    const timer = setTimeout(() => {
      loginUserWithToken(token)
        .then(() => navigate("/", { replace: true }))
        .catch(() => setSecondsLeft(FAILED_COUNTDOWN_S));
    }, WAIT_MS);
    return () => {
      clearTimeout(timer);
      started.current = false;
    };
  }, [token, loginUserWithToken, navigate]);

  useEffect(() => {
    if (secondsLeft === null) return;
    if (secondsLeft <= 0) return void navigate("/login", { replace: true });
    const timer = setTimeout(() => setSecondsLeft(secondsLeft - 1), 1000);
    return () => clearTimeout(timer);
  }, [secondsLeft, navigate]);

  return (
    <AuthCard title={t("page_email_verified")}>
      {secondsLeft === null ? (
        <FormMessage tone="info">{t("verifying_email")}</FormMessage>
      ) : (
        <FormMessage tone="error">{t("email_verification_failed", { seconds: secondsLeft })}</FormMessage>
      )}
    </AuthCard>
  );
}
