/*
 * Creates the one-time codes behind the account e-mails and hands the finished message to the
 * outbox. Both functions take the same path: draw random codes, open a transaction, replace the
 * user's codes, write the text in the chosen language, deliver, commit. The commit comes last, so
 * an exception on the way ends the function with the new codes uncommitted.
 */
#include "api/auth/AccountMail.h"

#include "security/Random.h"
#include "store/Transaction.h"

#include <iostream>

namespace zibo::api {

namespace {
// 60 * 60 = 3600 seconds. The mail texts below spell out 60 minutes, so they have to change
// together with this value.
constexpr std::int64_t kCodeLifetimeSeconds = 60 * 60;

// Looks at the prefix only and minds case: "en" and "en-US" are English, "EN" and "pt-BR" are not.
bool isEnglish(const std::string& lang) { return lang.rfind("en", 0) == 0; }
}  // namespace

void sendVerificationMail(ServiceContext& ctx, const store::User& user, const std::string& lang) {
  const auto code = security::randomDigits(6);
  const auto linkCode = security::randomToken(32);
  // Opened before the first replace, so that the digit code and the link code change together or
  // not at all.
  store::Transaction transaction(ctx.db);
  ctx.codes.replace(user.id, store::CodePurpose::EmailVerification, code, kCodeLifetimeSeconds);
  ctx.codes.replace(user.id, store::CodePurpose::SignInLink, linkCode, kCodeLifetimeSeconds);
  // The code goes into the query unescaped, so randomToken must keep to characters that are valid
  // in a URL.
  const auto link = ctx.config.clientUrl + "/email-verified?token=" + linkCode;

  store::OutgoingMail mail;
  mail.kind = "email_verification";
  mail.to = user.email;
  if (isEnglish(lang)) {
    mail.subject = "Your Zibo verification code";
    mail.text = "Hello, " + user.name + "!\n\nYour verification code is " + code +
                ".\nOr confirm your e-mail with this link: " + link + "\n\nThe code expires in 60 minutes.\n";
  } else {
    mail.subject = "Seu código de verificação Zibo";
    mail.text = "Olá, " + user.name + "!\n\nSeu código de verificação é " + code +
                ".\nOu confirme seu e-mail por este link: " + link + "\n\nO código expira em 60 minutos.\n";
  }
  mail.data = {{"code", code}, {"token", linkCode}, {"link", link}, {"user_id", user.id}};
  // Delivered before the commit: if writing the mail throws, the commit is not reached and no code
  // is kept that nobody received.
  const auto file = ctx.outbox.deliver(mail);
  transaction.commit();
  std::cerr << "[mail] verification e-mail for user " << user.id << " written to the outbox as " << file << '\n';
}

void sendPasswordResetMail(ServiceContext& ctx, const store::User& user, const std::string& lang) {
  const auto token = security::randomToken(32);
  store::Transaction transaction(ctx.db);
  ctx.codes.replace(user.id, store::CodePurpose::PasswordReset, token, kCodeLifetimeSeconds);
  const auto link = ctx.config.clientUrl + "/reset-password?token=" + token;

  store::OutgoingMail mail;
  mail.kind = "password_reset";
  mail.to = user.email;
  if (isEnglish(lang)) {
    mail.subject = "Reset your Zibo password";
    mail.text = "Hello, " + user.name + "!\n\nTo choose a new password, open: " + link +
                "\n\nThe link expires in 60 minutes. If you did not ask for it, ignore this e-mail.\n";
  } else {
    mail.subject = "Redefinição de senha Zibo";
    mail.text = "Olá, " + user.name + "!\n\nPara escolher uma nova senha, abra: " + link +
                "\n\nO link expira em 60 minutos. Se você não pediu, ignore este e-mail.\n";
  }
  mail.data = {{"token", token}, {"link", link}, {"user_id", user.id}};
  const auto file = ctx.outbox.deliver(mail);
  transaction.commit();
  std::cerr << "[mail] password reset e-mail for user " << user.id << " written to the outbox as " << file << '\n';
}

}  // namespace zibo::api
