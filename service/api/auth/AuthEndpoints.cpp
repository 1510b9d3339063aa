/*
 * Turns credentials or an e-mailed code into a session token, and takes care of ending tokens,
 * resetting passwords and reporting a caller's role. Password sign-in and the e-mailed link both
 * finish in `signedInAnswer`, which issues the token. Password hashing and checking are awaited on
 * the worker pool, so the two handlers that need them are coroutines while the others answer
 * directly. Refusals are thrown as `ApiError`, and each handler makes its checks before it changes
 * an account.
 */
#include "api/auth/AuthEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/auth/AccountMail.h"
#include "api/auth/PasswordRules.h"
#include "api/auth/SessionEnd.h"
#include "http/ApiError.h"
#include "http/BearerAuth.h"
#include "http/Input.h"
#include "security/Password.h"

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

// Each call issues another token, so call it once per sign-in, after the caller is proven. `role`
// is null when the user has no enterprise to prefer.
nlohmann::json signedInAnswer(ServiceContext& ctx, const store::User& user) {
  auto token = ctx.tokens.issue(user.id);
  auto preferred = preferredEnterprise(ctx, user);
  return {
      {"message", "Login realizado com sucesso."},
      {"user", userRecord(ctx, user)},
      {"token", token},
      {"role", preferred ? roleRecord(preferred->membership.role, preferred->enterprise.id) : nlohmann::json(nullptr)},
      {"invite_accepted", false},
      {"invited_enterprise", nullptr},
  };
}

namespace {

// A request without `lang` gets "pt-BR", which the mail functions treat as Portuguese like
// anything else that is not "en".
std::string requestLanguage(const ApiRequest& request) {
  auto lang = http::optionalString(request.body, "lang", 16);
  return lang.value_or("pt-BR");
}

boost::asio::awaitable<Reply> signIn(ServiceContext& ctx, ApiRequest& request) {
  using Clock = security::SignInThrottle::Clock;
  auto email = http::requireString(request.body, "email", 254);
  auto password = http::requireString(request.body, "password", kMaxPasswordLength);
  // The wait is checked before the user lookup and the hashing, so a throttled attempt costs
  // neither.
  if (const auto wait = ctx.signIns.waitFor(email, request.peerAddress, Clock::now()); wait.count() > 0)
    throw ApiError::tooManyAttempts(
        "Muitas tentativas de login. Tente novamente em " + std::to_string(wait.count()) + " segundos.", wait.count());

  auto user = ctx.users.findByEmail(email);
  // An unknown e-mail costs a check all the same, so that it answers in the same time.
  std::string hash = user ? user->passwordHash : std::string();
  // The closure holds copies of the password and hash, because it runs on another thread. An empty
  // hash stands for an unknown e-mail as well as an account without a stored password, and neither
  // can match.
  auto checking = [password, hash] {
    if (hash.empty()) {
      security::burnPasswordCheck(password);
      return false;
    }
    return security::verifyPassword(password, hash);
  };
  const bool matches = co_await ctx.workers.run(checking);
  // Both failures count towards the throttle and give the same message, so the answer does not
  // tell which of the two fields was wrong.
  if (!user || !matches) {
    ctx.signIns.failed(email, request.peerAddress, Clock::now());
    throw ApiError(401, "E-mail ou senha incorretos.");
  }
  ctx.signIns.succeeded(email);
  co_return Reply{200, signedInAnswer(ctx, *user)};
}

// Sign-out ends the calling token at once. Calling it again, or with a token that has
// already ended, changes nothing and answers the same.
Reply signOut(ServiceContext& ctx, ApiRequest& request) {
  if (auto token = http::bearerToken(request)) endSession(ctx, *token);
  return {200, {{"message", "Sessão encerrada."}}};
}

// Consuming the code comes first: it yields the user id that the remaining steps work on, and an
// unknown or expired code ends here.
Reply exchangeCode(ServiceContext& ctx, ApiRequest& request) {
  auto code = http::requireString(request.body, "code", 256);
  auto userId = ctx.codes.consume(store::CodePurpose::SignInLink, code);
  if (!userId) throw ApiError(422, "Código inválido ou expirado.", {{"error", "Código inválido ou expirado."}});
  // The link came from the verification e-mail, so following it proves the address.
  ctx.users.markEmailVerified(*userId);
  // The address is proven now, so the codes still pending for its verification have no further
  // use.
  ctx.codes.removeAll(*userId, store::CodePurpose::EmailVerification);
  // The user is read after the address was marked, so the answer is built from the updated record.
  return {200, signedInAnswer(ctx, *ctx.users.findById(*userId))};
}

Reply requestPasswordReset(ServiceContext& ctx, ApiRequest& request) {
  auto email = http::requireString(request.body, "email", 254);
  if (!http::looksLikeEmail(email)) throw ApiError::invalidField("email", "Informe um e-mail válido.");
  // Same answer whether or not the address is known, so it cannot be probed.
  if (auto user = ctx.users.findByEmail(email)) sendPasswordResetMail(ctx, *user, requestLanguage(request));
  return {200, {{"message", "Se este e-mail estiver cadastrado, você receberá um link de recuperação."}}};
}

// Completes the reset with the token from the e-mailed link. The steps run in order: check the new
// password, consume the token, hash, store, and end the old sessions.
boost::asio::awaitable<Reply> resetPassword(ServiceContext& ctx, ApiRequest& request) {
  auto token = http::requireString(request.body, "token_reset_password", 256);
  auto password = http::requireString(request.body, "password", kMaxPasswordLength);
  // This must precede `consume`: a password that is too short then leaves the link usable for
  // another try.
  if (auto problem = resetPasswordProblem(password)) throw ApiError::invalidField("password", *problem);
  auto userId = ctx.codes.consume(store::CodePurpose::PasswordReset, token);
  if (!userId) throw ApiError(422, "Link de redefinição inválido ou expirado.");
  auto hashing = [password] { return security::hashPassword(password); };
  const auto hash = co_await ctx.workers.run(hashing);
  ctx.users.setPasswordHash(*userId, hash);
  endAllSessions(ctx, *userId);  // whoever knew the old password is signed out
  co_return Reply{200, {{"message", "Senha redefinida com sucesso."}}};
}

// Reports the caller's role in the enterprise named by the query. A stranger to an existing
// enterprise is told it is forbidden, while an id that matches none is told it was not found.
Reply permission(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto it = request.query.find("enterprise_id");
  if (it == request.query.end()) throw ApiError::invalidField("enterprise_id", "O campo enterprise_id é obrigatório.");
  auto enterpriseId = http::parsePositiveId(it->second);
  if (!enterpriseId) throw ApiError::invalidField("enterprise_id", "O campo enterprise_id é inválido.");
  // A membership implies the enterprise exists; only a refusal needs to tell the two apart.
  auto membership = ctx.enterprises.membership(*enterpriseId, caller.user.id);
  if (!membership) {
    if (!ctx.enterprises.findById(*enterpriseId)) throw ApiError::notFound("Empresa não encontrada.");
    throw ApiError::forbidden("Você não faz parte desta empresa.");
  }
  return {200, {{"role", roleRecord(membership->role, *enterpriseId)}}};
}

}  // namespace

// Mind the paths: `/auth/reset-password` only mails the link, and `/auth/change-password` is where
// its token and the new password arrive.
void registerAuthEndpoints(http::Router& router, ServiceContext& ctx) {
  router.addAsync(verb::post, "/auth", [&ctx](ApiRequest& r) { return signIn(ctx, r); });
  router.add(verb::post, "/auth/logout", [&ctx](ApiRequest& r) { return signOut(ctx, r); });
  router.add(verb::post, "/auth/exchange-code", [&ctx](ApiRequest& r) { return exchangeCode(ctx, r); });
  router.add(verb::post, "/auth/reset-password", [&ctx](ApiRequest& r) { return requestPasswordReset(ctx, r); });
  router.addAsync(verb::post, "/auth/change-password", [&ctx](ApiRequest& r) { return resetPassword(ctx, r); });
  router.add(verb::get, "/auth/permission", [&ctx](ApiRequest& r) { return permission(ctx, r); });
}

}  // namespace zibo::api
