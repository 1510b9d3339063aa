/*
 * Creates accounts and lets signed-in users read and change their own. Apart from sign-up and the
 * page-closing beacon, handlers first resolve the caller, then validate the body, write through
 * the repositories in the shared context and answer with JSON. The caller's record is a snapshot
 * from the start of the request, so handlers that return the user after a write load it again.
 * Password hashing and photo storage are awaited in coroutines, and what was checked before such a
 * wait may have changed after it.
 */
#include "api/users/UserEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/StoredUpload.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/auth/AccountMail.h"
#include "api/auth/PasswordRules.h"
#include "api/auth/SessionEnd.h"
#include "api/enterprises/Invitations.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "http/Pagination.h"
#include "security/Password.h"
#include "security/Random.h"
#include "store/Transaction.h"

#include <algorithm>
#include <array>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

// 5,242,880 bytes; a photo of exactly this size is accepted.
constexpr std::size_t kMaxPhotoBytes = 5 * 1024 * 1024;
// The names a new account's colour is drawn from at sign-up. The icon colour set per enterprise is
// not limited to them.
constexpr std::array<const char*, 8> kUserColors = {"roxo", "azul", "verde", "laranja",
                                                    "rosa", "ciano", "ambar", "indigo"};

// The language as the client sent it, not normalized: sign-up stores the normalized form but hands
// this one to the verification mail.
std::string requestLanguage(const ApiRequest& request) {
  return http::optionalString(request.body, "lang", 16).value_or("pt-BR");
}

// Maps what clients send to the two stored values, ignoring case: "PT" gives "pt-BR" and "en-US"
// gives "en". Others, "pt-PT" among them, give nullopt, which sign-up stores as no language and
// setLanguage refuses.
std::optional<std::string> normalizedLanguage(std::string value) {
  // The character goes in as unsigned char because std::tolower is undefined for negative values,
  // which a plain char can hold for non-ASCII bytes.
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (value == "pt-br" || value == "pt") return "pt-BR";
  if (value == "en" || value.rfind("en-", 0) == 0) return "en";
  return std::nullopt;
}

// Only the account's owner reads or changes it.
CurrentUser requireSelf(ServiceContext& ctx, const ApiRequest& request, const char* param) {
  auto caller = requireUser(ctx, request);
  if (request.idParam(param) != caller.user.id) throw ApiError::forbidden("Você só pode acessar a sua própria conta.");
  return caller;
}

// Loads the user again so that the answer shows what the handler has just written. The account
// must exist, since the lookup result is used directly.
Reply userAnswer(ServiceContext& ctx, std::int64_t userId, const std::string& message) {
  return {200, {{"message", message}, {"user", userRecord(ctx, *ctx.users.findById(userId))}}};
}

// Validates all fields before refusing, so that the client learns of each bad one in a single 422.
// Then it hashes the password off this thread, checks the address again, and creates the account,
// applies its invitations and sends the mail inside one transaction.
boost::asio::awaitable<Reply> signUp(ServiceContext& ctx, ApiRequest& request) {
  nlohmann::json errors = nlohmann::json::object();
  auto fieldError = [&](const std::string& field, const std::string& message) {
    // The first message for a field wins; later checks cannot replace it.
    if (!errors.contains(field)) errors[field] = nlohmann::json::array({message});
  };
  // Turns the exception for a missing or overlong field into a collected error and returns an
  // empty string. The format checks below skip empty values, so such a field is not judged twice.
  auto text = [&](const std::string& field, std::size_t maxLength) -> std::string {
    try {
      return http::requireString(request.body, field, maxLength);
    } catch (const ApiError& e) {
      fieldError(field, e.what());
      return {};
    }
  };
  auto name = text("name", 255);
  auto email = text("email", 254);
  auto password = text("password", kMaxPasswordLength);
  if (!email.empty() && !http::looksLikeEmail(email)) fieldError("email", "Informe um e-mail válido.");
  if (!password.empty())
    if (auto problem = signUpPasswordProblem(password)) fieldError("password", *problem);
  auto refuseIfAny = [&] {
    if (errors.empty()) return;
    nlohmann::json fields = nlohmann::json::array();
    for (auto& [field, messages] : errors.items()) fields.push_back({{"field", field}, {"error", messages[0]}});
    // The JSON object keeps its keys sorted, so the headline message is that of the alphabetically
    // first field: with a bad name and a bad email, it is the email's. The same errors go out
    // twice, keyed by field and as a list under error.fields.
    throw ApiError(422, errors.begin().value()[0].get<std::string>(),
                   {{"errors", errors}, {"error", {{"fields", fields}}}});
  };
  auto refuseTakenEmail = [&] {
    // The database is asked only when the input is valid so far, so a taken address is not
    // reported next to, say, a short password. With errors already collected, this goes straight
    // to the refusal.
    if (errors.empty() && ctx.users.findByEmail(email)) fieldError("email", "Este e-mail já está em uso.");
    refuseIfAny();
  };
  refuseTakenEmail();

  store::NewUser fresh;
  fresh.name = name;
  fresh.email = email;
  // The job holds its own copy of the password and touches neither the request nor the database
  // from the worker.
  auto hashing = [password] { return security::hashPassword(password); };
  auto passwordHash = co_await ctx.workers.run(hashing);
  fresh.passwordHash = std::move(passwordHash);
  refuseTakenEmail();  // someone may have signed up with it while the hash was made
  fresh.color = kUserColors[security::randomBelow(kUserColors.size())];
  fresh.language = normalizedLanguage(requestLanguage(request));
  // The account exists only if its verification e-mail went out too.
  store::Transaction transaction(ctx.db);
  auto user = ctx.users.create(fresh);
  honourSignUpInvitations(ctx, user, request.body);
  // Read again after the invitations are applied, because the next line decides by emailVerifiedAt
  // as it stands now: an account already verified by then gets no code.
  user = *ctx.users.findById(user.id);
  if (!user.emailVerifiedAt) sendVerificationMail(ctx, user, requestLanguage(request));
  transaction.commit();
  co_return Reply{201, {{"message", "Conta criada. Enviamos um código de verificação para o seu e-mail."},
                        {"user", userRecord(ctx, user)}}};
}

Reply readUser(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireSelf(ctx, request, "id");
  return {200, {{"user", userRecord(ctx, caller.user)}}};
}

// A name may be left out but not sent empty, while url may be sent empty. All fields are read and
// checked before the single write, so a refused one leaves the profile as it was.
Reply updateProfile(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireSelf(ctx, request, "id");
  store::ProfileChanges changes;
  changes.name = http::optionalString(request.body, "name", 255);
  if (changes.name && changes.name->empty()) throw ApiError::invalidField("name", "O campo name é obrigatório.");
  changes.firstName = http::optionalString(request.body, "first_name", 255);
  changes.lastName = http::optionalString(request.body, "last_name", 255);
  changes.about = http::optionalString(request.body, "about", 2000);
  changes.url = http::optionalString(request.body, "url", 2048);
  if (changes.url && !changes.url->empty() && changes.url->rfind("https://", 0) != 0 &&
      changes.url->rfind("http://", 0) != 0)
    throw ApiError::invalidField("url", "O endereço deve começar com http:// ou https://.");
  changes.company = http::optionalString(request.body, "company", 255);
  ctx.users.updateProfile(caller.user.id, changes);
  return userAnswer(ctx, caller.user.id, "Perfil atualizado com sucesso.");
}

// The current password is verified before the new one is judged, so a caller who gets both wrong
// hears only about passwordCurrent. Verifying and hashing each run as a job on the workers, with
// copies of what they need.
boost::asio::awaitable<Reply> changePassword(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto current = http::requireString(request.body, "passwordCurrent", kMaxPasswordLength);
  auto fresh = http::requireString(request.body, "passwordNew", kMaxPasswordLength);
  auto logoutOthers = http::optionalFlag(request.body, "logout_others", false);
  auto checking = [current, hash = caller.user.passwordHash] { return security::verifyPassword(current, hash); };
  const bool currentMatches = co_await ctx.workers.run(checking);
  if (!currentMatches) throw ApiError::invalidField("passwordCurrent", "A senha atual está incorreta.");
  if (auto problem = profilePasswordProblem(fresh)) throw ApiError::invalidField("passwordNew", *problem);
  auto hashing = [fresh] { return security::hashPassword(fresh); };
  const auto hash = co_await ctx.workers.run(hashing);
  ctx.users.setPasswordHash(caller.user.id, hash);
  // Runs after the new hash is stored, so a failed change signs nobody out. The caller's own token
  // is passed along to tell this session from the others.
  if (logoutOthers) endOtherSessions(ctx, caller.user.id, caller.token);
  co_return Reply{200, {{"message", "Senha alterada com sucesso."}}};
}

// Open only while the address is unverified. This is how someone who mistyped it at sign-up can
// correct it and get a code.
Reply changeEmail(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto email = http::requireString(request.body, "email", 254);
  if (!http::looksLikeEmail(email)) throw ApiError::invalidField("email", "Informe um e-mail válido.");
  if (caller.user.emailVerifiedAt)
    throw ApiError(422, "O e-mail já foi verificado e não pode ser trocado por aqui.");
  // Sending the same address again returns here, before any write, and sends no new code.
  if (email == caller.user.email) return userAnswer(ctx, caller.user.id, "E-mail mantido.");
  // A match on the caller's own row is not a conflict.
  if (auto other = ctx.users.findByEmail(email); other && other->id != caller.user.id)
    throw ApiError::invalidField("email", "Este e-mail já está em uso.");
  // The commit comes after the mail, so if sending throws, the old address stays in place.
  store::Transaction transaction(ctx.db);
  ctx.users.setEmail(caller.user.id, email);
  // The snapshot in caller still holds the old address; the mail must go to the new one.
  auto user = *ctx.users.findById(caller.user.id);
  sendVerificationMail(ctx, user, user.language.value_or("pt-BR"));
  transaction.commit();
  return userAnswer(ctx, user.id, "E-mail atualizado. Enviamos um novo código.");
}

// An already verified account gets a plain 200 and no mail, so repeating the request is harmless.
Reply resendVerification(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  if (caller.user.emailVerifiedAt) return {200, {{"message", "O e-mail já está verificado."}}};
  sendVerificationMail(ctx, caller.user, caller.user.language.value_or("pt-BR"));
  return {200, {{"message", "Enviamos um novo código de verificação."}}};
}

// A verified account succeeds before its code is even read. Otherwise a missing code, one of the
// wrong shape and one the store rejects all get the same answer, so the client cannot tell which
// it was.
Reply verifyCode(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  if (caller.user.emailVerifiedAt) return userAnswer(ctx, caller.user.id, "O e-mail já está verificado.");
  auto code = http::optionalString(request.body, "code", 16).value_or("");
  // Exactly six ASCII digits: "12345" and "12a456" are refused here without reaching the code
  // store.
  const bool sixDigits =
      code.size() == 6 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
  const std::string refused = "Código inválido ou expirado.";
  if (!sixDigits) throw ApiError(422, refused, {{"error", refused}});
  if (ctx.codes.checkForUser(caller.user.id, store::CodePurpose::EmailVerification, code) !=
      store::CodeCheck::Accepted)
    throw ApiError(422, refused, {{"error", refused}});
  ctx.users.markEmailVerified(caller.user.id);
  // Codes of the other purpose, sign-in links, are dropped for this user once the address is
  // verified.
  ctx.codes.removeAll(caller.user.id, store::CodePurpose::SignInLink);
  return userAnswer(ctx, caller.user.id, "E-mail verificado com sucesso.");
}

boost::asio::awaitable<Reply> uploadPhoto(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireSelf(ctx, request, "id");
  const auto* file = request.file("profile_picture");
  if (!file) throw ApiError::invalidField("profile_picture", "Envie uma imagem no campo profile_picture.");
  if (file->size > kMaxPhotoBytes)
    throw ApiError::invalidField("profile_picture", "A imagem deve ter no máximo 5 MB.");
  // The type is taken from the file's own leading bytes, not from the name or type the client
  // declares.
  auto extension = store::imageExtension(file->head);
  if (!extension) throw ApiError::invalidField("profile_picture", "Envie uma imagem PNG, JPEG, GIF ou WebP.");
  // The old photo goes only once the new one is on disk and recorded.
  auto stored = co_await storeUpload(ctx, "profile-photos", *extension, file->bytes());
  // If recording the path fails, the new file is deleted again, so that no file is left without a
  // row pointing to it, and the error goes on to the caller.
  try {
    ctx.users.setProfilePhoto(caller.user.id, stored);
  } catch (...) {
    ctx.uploads.remove(stored);
    throw;
  }
  // The snapshot was taken before the update, so this is still the previous photo's path, not the
  // one just stored.
  ctx.uploads.remove(caller.user.profilePhotoPath);
  auto answer = userAnswer(ctx, caller.user.id, "Foto atualizada com sucesso.");
  answer.body["profile_photo_path"] = publicFileUrl(ctx.config, stored);
  co_return answer;
}

Reply removePhoto(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireSelf(ctx, request, "id");
  ctx.uploads.remove(caller.user.profilePhotoPath);
  // An empty path stands for having no photo, here and in the answer.
  ctx.users.setProfilePhoto(caller.user.id, "");
  auto answer = userAnswer(ctx, caller.user.id, "Foto removida com sucesso.");
  answer.body["profile_photo_path"] = "";
  return answer;
}

// An unknown enterprise gives 404 and one the caller is not in gives 403. The colour belongs to
// the pair of enterprise and user, so the same person can have a different one in each.
Reply setIconColor(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto enterpriseId = request.idParam("enterprise_id");
  if (!ctx.enterprises.findById(enterpriseId)) throw ApiError::notFound("Empresa não encontrada.");
  if (!ctx.enterprises.membership(enterpriseId, caller.user.id))
    throw ApiError::forbidden("Você não faz parte desta empresa.");
  auto color = http::requireString(request.body, "color", 32);
  // Letters, digits, # and - cover names and hex values: "azul" and "#ff8800" pass, "rgb(1,2,3)"
  // does not. The text is not checked to be a real colour.
  const bool plain = std::all_of(color.begin(), color.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '-';
  });
  if (!plain) throw ApiError::invalidField("color", "Cor inválida.");
  ctx.enterprises.setIconColor(enterpriseId, caller.user.id, color);
  return userAnswer(ctx, caller.user.id, "Cor alterada com sucesso.");
}

// Answers an empty string when no language is stored, instead of assuming a default. The value is
// sent under both message and language.
Reply readLanguage(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto language = caller.user.language.value_or("");
  return {200, {{"message", language}, {"language", language}}};
}

// Stores the normalized value, so "EN-us" is saved and returned as "en".
Reply setLanguage(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto language = normalizedLanguage(http::requireString(request.body, "language", 16));
  if (!language) throw ApiError::invalidField("language", "Idioma não suportado: use pt-BR ou en.");
  ctx.users.setLanguage(caller.user.id, *language);
  return {200, {{"message", *language}, {"language", *language}}};
}

// The beacon a closing page sends. It carries no bearer token, so it cannot say who left; the
// realtime server already sees the page leave the presence channel, so there is nothing to record.
Reply userOffline(ServiceContext&, ApiRequest&) { return {200, {{"message", "ok"}}}; }

// Away mode: the user's own status, announced to everyone of their enterprises.
Reply setStatus(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto status = http::requireString(request.body, "status", 16);
  if (status != "online" && status != "absent")
    throw ApiError::invalidField("status", "O campo status deve ser online ou absent.");
  // Stored before it is announced, so a client that reads the user on receiving the event finds
  // the new status.
  ctx.users.setStatus(caller.user.id, status);
  // One channel per enterprise, gathered so that a single publish reaches them all.
  std::vector<std::string> channels;
  for (const auto& entry : ctx.enterprises.enterprisesOf(caller.user.id))
    channels.push_back(enterpriseChannel(entry.enterprise.id));
  ctx.broadcaster.publish(channels, "toggle.user.status",
                          {{"user_id", caller.user.id}, {"user_name", caller.user.name}, {"status", status}});
  return userAnswer(ctx, caller.user.id, status == "absent" ? "Modo ausente ativado." : "Modo ausente desativado.");
}

// The caller's uuid is the referral code. The path is appended with its own slash, so clientUrl
// must not end in one.
Reply inviteLink(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto link = ctx.config.clientUrl + "/sign-up?ref=" + caller.user.uuid;
  return {200, {{"message", link}, {"link", link}, {"code", caller.user.uuid}}};
}

// Still requires a signed-in user and reads the paging parameters, so the empty answer has the
// shape of a real page.
Reply referrals(ServiceContext& ctx, ApiRequest& request) {
  requireUser(ctx, request);
  // Sign-up does not record referrals yet, so the list is always empty.
  return {200, http::pageBody(nlohmann::json::array(), http::pageRequestFrom(request.query), 0)};
}

}  // namespace

// One wrapper fits both kinds of handler because it returns whatever the handler returns: those
// giving an awaitable must be added with addAsync, the others with add. It holds ctx by reference,
// so the context has to outlive the router.
void registerUserEndpoints(http::Router& router, ServiceContext& ctx) {
  auto bind = [&ctx](auto endpoint) { return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); }; };
  router.addAsync(verb::post, "/user", bind(signUp));
  // Fixed paths first: "/user/{id}" would otherwise take them.
  router.addAsync(verb::put, "/user/change-password", bind(changePassword));
  router.add(verb::put, "/user/email", bind(changeEmail));
  router.add(verb::get, "/user/{id}", bind(readUser));
  router.add(verb::put, "/user/{id}", bind(updateProfile));
  router.add(verb::post, "/email/verification-notification", bind(resendVerification));
  router.add(verb::post, "/email/verify-code", bind(verifyCode));
  router.addAsync(verb::post, "/users/update-profile-picture/{id}", bind(uploadPhoto));
  router.addAsync(verb::put, "/users/update-profile-picture/{id}", bind(uploadPhoto));
  router.add(verb::delete_, "/users/remove-profile-picture/{id}", bind(removePhoto));
  router.add(verb::put, "/user-icon-color/{enterprise_id}", bind(setIconColor));
  router.add(verb::get, "/user-language", bind(readLanguage));
  router.add(verb::post, "/user-language", bind(setLanguage));
  router.add(verb::post, "/user/offline", bind(userOffline));
  router.add(verb::post, "/users/status", bind(setStatus));
  router.add(verb::get, "/invite-link", bind(inviteLink));
  router.add(verb::get, "/enjoy-invite", bind(referrals));
}

}  // namespace zibo::api
