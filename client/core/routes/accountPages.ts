// The signed-out pages other than sign-in, and the not-found page, loaded on first use (see lazyPages).
export { NotFoundPage } from "../pages/NotFoundPage";
export { EmailVerifiedPage } from "../session/pages/EmailVerifiedPage";
export { ForgotPasswordPage, ResetPasswordPage } from "../session/pages/PasswordResetPages";
export { SignUpPage } from "../session/pages/SignUpPage";
export { VerifyEmailPage } from "../session/pages/VerifyEmailPage";
