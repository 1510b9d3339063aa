/*
 * Creates, edits, deletes and restores enterprises, and keeps track of which one a user is working
 * in. A change goes through requireOwner, or through restorableOf once the enterprise is deleted,
 * and the answer is then built from rows read again, so it shows what was stored. Deletion is
 * soft: until the cutoff passes, an owner can preview and restore the enterprise. Two facts about
 * the user are stored separately, the current enterprise and the last one visited, and
 * preferredEnterprise decides which one the answers present.
 */
#include "api/enterprises/EnterpriseEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/StoredUpload.h"
#include "api/enterprises/Connections.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/enterprises/Invitations.h"
#include "api/onboarding/OnboardingFacts.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "http/Pagination.h"
#include "store/Clock.h"

#include <algorithm>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

// The error text in uploadAvatar states this limit in words, so the two must change together.
constexpr std::size_t kMaxAvatarBytes = 2 * 1024 * 1024;
constexpr std::size_t kMaxNameLength = 255;
// Also the limit for `links`, where it applies to the stored JSON text.
constexpr std::size_t kMaxDescriptionLength = 2000;

// The answer to "where does this user work now", shared by the last-enterprise
// question and its fallback.
nlohmann::json currentEnterpriseAnswer(ServiceContext& ctx, const store::User& user) {
  // The uuids at the top level are taken from the same record that is returned as `user`, so the
  // two places agree within one answer. A user with no preferred enterprise gets null for
  // `enterprise`.
  auto record = userRecord(ctx, user);
  auto preferred = preferredEnterprise(ctx, user);
  return {
      {"last_enterprise_uuid", record["last_enterprise_uuid"]},
      {"current_enterprise_uuid", record["current_enterprise_uuid"]},
      {"enterprise", preferred ? enterpriseRecord(ctx.config, preferred->enterprise) : nlohmann::json(nullptr)},
      {"user", record},
      {"invite_accepted", false},
      {"invited_enterprise", nullptr},
  };
}

nlohmann::json memberRecord(ServiceContext& ctx, const MemberOf& member) {
  // The user is read again because the caller's copy dates from the start of the request: after
  // setCurrentEnterprise it would mark the wrong enterprise as preferred. The result is
  // dereferenced at once, so the membership must belong to an existing user.
  auto preferred = preferredEnterprise(ctx, *ctx.users.findById(member.membership.userId));
  return enterpriseOfUserRecord(ctx.config, {member.enterprise, member.membership},
                                preferred && preferred->enterprise.id == member.enterprise.id);
}

Reply oneEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  return {200, {{"enterprise", memberRecord(ctx, requireMemberByUuid(ctx, caller.user.id, request.param("uuid")))}}};
}

nlohmann::json enterprisesOfCaller(ServiceContext& ctx, const store::User& user) {
  // Worked out once, before the loop, since the answer is the same for each entry.
  auto preferred = preferredEnterprise(ctx, user);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& entry : ctx.enterprises.enterprisesOf(user.id))
    list.push_back(enterpriseOfUserRecord(ctx.config, entry, preferred && preferred->enterprise.id == entry.enterprise.id));
  return list;
}

// Links arrive as a text or a list; they are kept as the JSON text they came as.
std::optional<std::string> linksFrom(const nlohmann::json& body) {
  // An absent or null field gives nullopt, which an update takes as "leave the links as they are".
  auto it = body.find("links");
  if (it == body.end() || it->is_null()) return std::nullopt;
  // The control character marks a value of the wrong type, so that the next line can refuse it. A
  // text consisting of exactly that character is refused as well.
  std::string text = it->is_string() ? it->get<std::string>() : it->is_array() ? it->dump() : std::string("\x01");
  if (text == "\x01") throw ApiError::invalidField("links", "O campo links deve ser um texto ou uma lista.");
  // The size is that of the text to be stored, so a list pays for its brackets, quotes and commas:
  // ["a"] counts as 5.
  if (text.size() > kMaxDescriptionLength) throw ApiError::invalidField("links", "Links longos demais.");
  return text;
}

void requireSelfIfGiven(const ApiRequest& request, std::int64_t callerId) {
  if (auto it = request.body.find("user_id"); it != request.body.end() && !it->is_null()) {
    // idFromJson returns an optional, and an empty one never equals an id, so a malformed user_id
    // is refused just like somebody else's.
    if (http::idFromJson(*it) != callerId) throw ApiError::forbidden("Uma empresa só pode ser criada ou editada por você mesmo.");
  }
}

Reply createEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  requireSelfIfGiven(request, caller.user.id);
  // All fields are read and checked before the first write, so a bad description or bad links
  // leave no half-made enterprise behind.
  auto name = requireName(request.body, "name", kMaxNameLength);
  auto description = http::optionalString(request.body, "description", kMaxDescriptionLength).value_or("");
  auto links = linksFrom(request.body);
  auto enterprise = ctx.enterprises.create({name, description, "roxo", caller.user.id});
  // Links are not among the values given to create, so they need a second write; the two empty
  // options leave the name and description untouched.
  if (links) ctx.enterprises.update(enterprise.id, {std::nullopt, std::nullopt, links});
  // The new enterprise becomes the current one before the answer is built, so memberRecord already
  // takes that into account.
  ctx.users.setCurrentEnterprise(caller.user.id, enterprise.id);
  auto member = requireMember(ctx, caller.user.id, enterprise.id);
  return {201, {{"message", "Empresa criada com sucesso."}, {"enterprise", memberRecord(ctx, member)}}};
}

Reply updateEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  requireSelfIfGiven(request, caller.user.id);
  auto owner = requireOwner(ctx, caller.user.id, request.idParam("id"));
  // A change left unset keeps the stored value, so a request may send just the fields it wants to
  // alter.
  store::EnterpriseChanges changes;
  // contains() has to come first, because operator[] on a mutable JSON object would insert the
  // missing key. A null name counts as not given, while a blank one reaches requireName and is
  // refused.
  if (request.body.contains("name") && !request.body["name"].is_null())
    changes.name = requireName(request.body, "name", kMaxNameLength);
  changes.description = http::optionalString(request.body, "description", kMaxDescriptionLength);
  changes.links = linksFrom(request.body);
  ctx.enterprises.update(owner.enterprise.id, changes);
  // The `owner` value still holds the old name and links, so the row is read again for the answer.
  auto updated = requireMember(ctx, caller.user.id, owner.enterprise.id);
  return {200, {{"message", "Empresa atualizada com sucesso."}, {"enterprise", memberRecord(ctx, updated)}}};
}

Reply deleteEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto owner = requireOwner(ctx, caller.user.id, request.idParam("id"));
  // The member list is taken while the enterprise still exists, because the notices after the
  // deletion need it.
  const auto members = ctx.enterprises.members(owner.enterprise.id);
  ctx.enterprises.softDelete(owner.enterprise.id);
  // Every other member's open windows leave it, with another enterprise to go to; the owner's page
  // leaves by itself once the answer arrives.
  for (const auto& member : members)
    if (member.userId != caller.user.id) announceRemoval(ctx, owner.enterprise.id, member.userId);
  return {200, {{"message", "Empresa deletada."}, {"restorable_days", ctx.config.restorePeriodDays}}};
}

// The earliest deletion time that can still be restored, as text in the store's timestamp format.
// The cast makes the multiplication 64-bit; with 30 days, 30 * 24 * 3600 puts the cutoff 2,592,000
// seconds before now. The preview, the restore and the overview list share it, so they agree on
// what is restorable.
std::string restoreCutoff(const ServiceConfig& config) {
  return store::formatTimestamp(store::nowEpochSeconds() - std::int64_t{config.restorePeriodDays} * 24 * 3600);
}

// A deleted enterprise, still restorable, that the caller owned.
store::Enterprise restorableOf(ServiceContext& ctx, std::int64_t callerId, const std::string& uuid) {
  auto enterprise = ctx.enterprises.findDeletedByUuid(uuid, restoreCutoff(ctx.config));
  if (!enterprise) throw ApiError::notFound("Empresa não encontrada ou fora do prazo de restauração.");
  // requireOwner cannot be used here, since it demands an existing enterprise. The role is
  // therefore read with deleted enterprises included, and either sign of ownership is enough, as
  // in MemberOf::isOwner.
  auto role = ctx.enterprises.roleIncludingDeleted(enterprise->id, callerId);
  if (enterprise->userId != callerId && role != store::Role::Owner)
    throw ApiError::forbidden("Apenas proprietários podem restaurar a empresa.");
  return *enterprise;
}

// Shows what a restore would bring back, without changing anything. It passes through restorableOf
// like the restore itself, so a user who may not restore an enterprise cannot look inside it
// either.
Reply restorePreview(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto it = request.query.find("uuid");
  if (it == request.query.end() || it->second.empty()) throw ApiError::invalidField("uuid", "Informe a empresa.");
  auto enterprise = restorableOf(ctx, caller.user.id, it->second);
  nlohmann::json environments = nlohmann::json::array();
  for (const auto& environment : ctx.environments.ofEnterprise(enterprise.id)) {
    nlohmann::json pipelines = nlohmann::json::array();
    for (const auto& pipeline : ctx.environments.pipelinesOf(environment.id))
      pipelines.push_back({{"name", pipeline.name}, {"cards", 0}});
    environments.push_back({{"name", environment.name}, {"pipelines", pipelines}});
  }
  return {200, {{"data",
                 {{"enterprise",
                   {{"uuid", enterprise.uuid},
                    {"name", enterprise.name},
                    {"photo", publicFileUrl(ctx.config, enterprise.photo)},
                    {"color", enterprise.color},
                    {"created_at", enterprise.createdAt},
                    {"deleted_at", enterprise.deletedAt.value_or("")}}},
                  {"environment_list", environments}}}}};
}

Reply restoreEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto enterprise = restorableOf(ctx, caller.user.id, request.param("uuid"));
  // The confirmation word is compared after the ownership check, so a caller who is not an owner
  // is turned away before the word matters.
  if (http::optionalString(request.body, "token", 64).value_or("") != ctx.config.restoreWord)
    throw ApiError::invalidField("token", "Confirmação de restauração inválida.");
  // The restore must come before requireMember below, which finds existing enterprises only.
  ctx.enterprises.restore(enterprise.id);
  ctx.users.setCurrentEnterprise(caller.user.id, enterprise.id);
  return {200, {{"message", "Empresa restaurada."}, {"enterprise", memberRecord(ctx, requireMember(ctx, caller.user.id, enterprise.id))}}};
}

// A coroutine that holds ctx and request by reference across the wait for the disk, so both must
// stay alive until it finishes.
boost::asio::awaitable<Reply> uploadAvatar(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // Two steps because requireOwner takes an id: the inner call turns the uuid into one and rejects
  // outsiders, and the outer one checks for ownership.
  auto owner = requireOwner(ctx, caller.user.id, requireMemberByUuid(ctx, caller.user.id, request.param("uuid")).enterprise.id);
  const auto* file = request.file("photo");
  if (!file) throw ApiError::invalidField("photo", "Envie uma imagem no campo photo.");
  if (file->size > kMaxAvatarBytes) throw ApiError::invalidField("photo", "A imagem deve ter no máximo 2 MB.");
  // The type is decided from the first bytes of the content, not from the name the file was sent
  // with, and it sets the extension the file is stored under.
  auto extension = store::imageExtension(file->head);
  if (!extension) throw ApiError::invalidField("photo", "Envie uma imagem PNG, JPEG, GIF ou WebP.");
  // The old image goes only once the new one is on disk and recorded.
  auto stored = co_await storeUpload(ctx, "enterprise-photos", *extension, file->bytes());
  // If recording the path fails, nothing refers to the new file, so it is deleted before the error
  // goes on. The old image is still in place at that point.
  try {
    ctx.enterprises.setPhoto(owner.enterprise.id, stored);
  } catch (...) {
    ctx.uploads.remove(stored);
    throw;
  }
  // `owner` was read before setPhoto, so it still carries the old path; reading it again first
  // would delete the new image.
  ctx.uploads.remove(owner.enterprise.photo);
  auto record = memberRecord(ctx, requireMember(ctx, caller.user.id, owner.enterprise.id));
  co_return Reply{200, {{"message", "Imagem atualizada."},
                {"enterprise", record},
                {"photo", record["photo"]},
                {"profile_photo_path", record["profile_photo_path"]}}};
}

Reply removeAvatar(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto owner = requireOwner(ctx, caller.user.id, requireMemberByUuid(ctx, caller.user.id, request.param("uuid")).enterprise.id);
  // The record is cleared before the file is deleted: a failure in between leaves an unused file,
  // whereas the reverse order would leave the enterprise pointing at a missing image.
  ctx.enterprises.setPhoto(owner.enterprise.id, "");
  ctx.uploads.remove(owner.enterprise.photo);
  auto record = memberRecord(ctx, requireMember(ctx, caller.user.id, owner.enterprise.id));
  return {200, {{"message", "Imagem removida."}, {"enterprise", record}, {"photo", ""}, {"profile_photo_path", ""}}};
}

Reply changeColor(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto owner = requireOwner(ctx, caller.user.id, requireMemberByUuid(ctx, caller.user.id, request.param("uuid")).enterprise.id);
  auto color = http::requireString(request.body, "color", 32);
  // Accepts letters, digits, '#' and '-', which covers names such as "roxo" and codes such as
  // "#7a3cff". Spaces, semicolons and parentheses are refused, so the value cannot carry further
  // style rules. Whether the colour exists is not checked.
  const bool plain = std::all_of(color.begin(), color.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '-';
  });
  if (!plain) throw ApiError::invalidField("color", "Cor inválida.");
  ctx.enterprises.setColor(owner.enterprise.id, color);
  return {200, {{"message", "Cor atualizada."}, {"enterprise", memberRecord(ctx, requireMember(ctx, caller.user.id, owner.enterprise.id))}}};
}

Reply enterprisesOfUser(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  if (auto it = request.query.find("user_id"); it != request.query.end() && !it->second.empty()) {
    // An id that cannot be parsed gives an empty optional, which differs from the caller's id and
    // is refused too. An empty parameter counts as not given.
    if (http::parsePositiveId(it->second) != caller.user.id)
      throw ApiError::forbidden("Você só pode listar as suas empresas.");
  }
  return {200, {{"enterprises", enterprisesOfCaller(ctx, caller.user)}}};
}

// The enterprises page: active enterprises (a page at a time), the one being set up, those
// that can still be restored, and the invitations waiting for the user.
Reply overview(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto settingUp = enterpriseBeingSetUp(ctx, caller.user.id);
  auto preferred = preferredEnterprise(ctx, caller.user);
  nlohmann::json active = nlohmann::json::array();
  nlohmann::json pending = nlohmann::json::array();
  // Each enterprise goes into exactly one list: the one still being set up into `pending`, the
  // others into `active`. Pages are cut from `active` afterwards, so `pending` arrives whole with
  // every page.
  for (const auto& entry : ctx.enterprises.enterprisesOf(caller.user.id)) {
    auto record = enterpriseOfUserRecord(ctx.config, entry, preferred && preferred->enterprise.id == entry.enterprise.id);
    (entry.enterprise.id == settingUp ? pending : active).push_back(std::move(record));
  }
  const auto page = http::pageRequestFrom(request.query, 24, 100);
  // Counts active enterprises alone, so the one being set up does not distort the number of pages.
  const auto total = static_cast<std::int64_t>(active.size());
  nlohmann::json slice = nlohmann::json::array();
  // The upper bound stops at the end of the list: with 30 active, an offset of 24 and 24 per page,
  // it copies entries 24 to 29. An offset past the end copies nothing and gives an empty page.
  for (auto i = page.offset(); i < std::min(total, page.offset() + page.perPage); ++i) slice.push_back(active[i]);

  nlohmann::json restorable = nlohmann::json::array();
  for (const auto& enterprise : ctx.enterprises.deletedOwnedBy(caller.user.id, restoreCutoff(ctx.config))) {
    auto record = enterpriseRecord(ctx.config, enterprise);
    // These come as plain enterprises without a membership, so the role is written by hand; the
    // query returns just those the user owned.
    record["role"] = "owner";
    restorable.push_back(std::move(record));
  }
  nlohmann::json invites = nlohmann::json::array();
  for (const auto& [invitation, enterprise] : pendingInvitationsOf(ctx, caller.user))
    invites.push_back(invitationNotice(ctx, invitation, enterprise));
  nlohmann::json connectionInvites = nlohmann::json::array();
  // Passing the user adds the enterprises they could accept with, so the page can offer the choice
  // without another request.
  for (const auto& invite : connectionInvitesFor(ctx, caller.user))
    connectionInvites.push_back(connectionInviteRecord(ctx, invite, &caller.user));

  return {200, {{"data",
                 {{"enterprises", http::pageBody(slice, page, total)},
                  {"enterprises_pending", pending},
                  {"enterprises_to_restore", restorable},
                  {"pending_invites", invites},
                  {"connection_invites", connectionInvites}}}}};
}

Reply accessOfUser(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // The id in the path must be the caller's own: it selects nothing, and the list below is read
  // with the caller's id.
  if (request.idParam("user_id") != caller.user.id) throw ApiError::forbidden("Você só pode listar as suas empresas.");
  nlohmann::json pivots = nlohmann::json::array();
  for (const auto& entry : ctx.enterprises.enterprisesOf(caller.user.id)) {
    pivots.push_back({{"enterprise_id", entry.enterprise.id},
                      {"user_id", caller.user.id},
                      {"role", store::roleName(entry.membership.role)},
                      {"enterprise", enterpriseRecord(ctx.config, entry.enterprise)}});
  }
  return {200, {{"enterprise_pivot", pivots}}};
}

Reply recordLastEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto uuid = http::requireString(request.body, "enterprise_uuid", 64);
  auto source = http::optionalString(request.body, "source", 16).value_or("route");
  if (source != "route" && source != "visible" && source != "pagehide")
    throw ApiError::invalidField("source", "O campo source deve ser route, visible ou pagehide.");
  auto enterprise = ctx.enterprises.findByUuid(uuid);
  // An unknown uuid and an enterprise the caller does not belong to both end in noAccess, with 0
  // standing for the unknown one. The page thus gets an answer that names somewhere else to go,
  // unlike the plain 404 of lastEnterprise.
  if (!enterprise || !ctx.enterprises.membership(enterprise->id, caller.user.id))
    throw noAccess(ctx, caller.user.id, enterprise ? enterprise->id : 0);
  // Records the visit alone; the current enterprise changes through switchEnterprise, or by
  // creating or restoring one.
  ctx.users.setLastEnterprise(caller.user.id, enterprise->id);
  return {200, {{"message", "Última empresa registrada."}, {"last_enterprise_uuid", enterprise->uuid}}};
}

Reply lastEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  if (auto it = request.query.find("enterprise_uuid"); it != request.query.end() && !it->second.empty()) {
    // Checking one enterprise: 404 unless the caller still belongs to it.
    auto enterprise = ctx.enterprises.findByUuid(it->second);
    if (!enterprise || !ctx.enterprises.membership(enterprise->id, caller.user.id))
      throw ApiError::notFound("Empresa não encontrada.");
    auto answer = currentEnterpriseAnswer(ctx, caller.user);
    // Puts the enterprise asked about in place of the preferred one. The uuids beside it still
    // describe the user, so they may name a different enterprise.
    answer["enterprise"] = enterpriseRecord(ctx.config, *enterprise);
    return {200, answer};
  }
  return {200, currentEnterpriseAnswer(ctx, caller.user)};
}

Reply verifyCurrents(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  return {200, currentEnterpriseAnswer(ctx, caller.user)};
}

Reply switchEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // Membership is checked before the write, so the current enterprise cannot be set to one the
  // caller does not belong to.
  auto member = requireMember(ctx, caller.user.id, http::requireId(request.body, "enterprise_id"));
  ctx.users.setCurrentEnterprise(caller.user.id, member.enterprise.id);
  return {200, {{"message", "Empresa alterada."}, {"enterprise", enterpriseRecord(ctx.config, member.enterprise)}}};
}

}  // namespace

void registerEnterpriseEndpoints(http::Router& router, ServiceContext& ctx) {
  // The handlers hold ctx by reference, so it must outlive the router; the function pointer is
  // copied because the parameter ends with the call.
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  router.add(verb::post, "/enterprise", bind(createEnterprise));
  // Fixed paths first: "/enterprise/{id}" would otherwise take them.
  router.add(verb::get, "/enterprise/user", bind(enterprisesOfUser));
  router.add(verb::get, "/enterprise/restore-preview-info", bind(restorePreview));
  router.add(verb::put, "/enterprise/{id}", bind(updateEnterprise));
  router.add(verb::delete_, "/enterprise/{id}", bind(deleteEnterprise));
  router.add(verb::get, "/enterprise/{uuid}/uuid", bind(oneEnterprise));
  router.add(verb::post, "/enterprise/{uuid}/restore-confirmed", bind(restoreEnterprise));
  // Registered apart from the others because uploadAvatar returns an awaitable, which bind's
  // function type does not accept.
  router.addAsync(verb::post, "/enterprise/add-image/{uuid}", [&ctx](ApiRequest& r) { return uploadAvatar(ctx, r); });
  router.add(verb::delete_, "/enterprise/remove-image/{uuid}", bind(removeAvatar));
  router.add(verb::post, "/enterprise/change-color/{uuid}", bind(changeColor));
  router.add(verb::get, "/users/all-enterprises", bind(overview));
  router.add(verb::get, "/user/access/enterprise/{user_id}", bind(accessOfUser));
  router.add(verb::post, "/users/last-enterprise", bind(recordLastEnterprise));
  router.add(verb::get, "/users/last-enterprise", bind(lastEnterprise));
  router.add(verb::get, "/users/verify-currents", bind(verifyCurrents));
  router.add(verb::post, "/users/switch-enterprise", bind(switchEnterprise));
}

}  // namespace zibo::api
