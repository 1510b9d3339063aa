/*
 * Serves the member list of an environment and the changes to it. Each handler identifies the
 * caller, loads the environment through readableEnvironment, and, for a change, checks the
 * caller's rank before touching the store. The store reports the outcome as a MemberChange, which
 * the handlers turn into a 422 or a success. Only after a successful change are the open pages
 * told, first about the person's permission and then about the environment.
 */
#include "api/environments/EnvironmentMemberEndpoints.h"

#include "api/CurrentUser.h"
#include "api/environments/EnvironmentAccess.h"
#include "api/environments/EnvironmentEvents.h"
#include "api/environments/EnvironmentInput.h"
#include "api/environments/EnvironmentRecords.h"
#include "http/ApiError.h"
#include "http/Input.h"

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;
using Rank = EnvironmentRank;

namespace {

// Shared by changeRole and remove, so demoting and removing the last owner get the same 422.
ApiError lastOwner() {
  return ApiError(422, "O último proprietário do ambiente não pode ser removido. Indique outro proprietário antes.");
}

// Rank 3 manages members; touching an owner (their row, or making one) takes rank 4.
void requireManager(const EnvironmentAccess& access, bool concernsOwner) {
  // Callers must work out `concernsOwner` from both the role being given and the role already
  // held; looking at one alone would let rank 3 demote or create owners.
  access.require(concernsOwner ? Rank::Owner : Rank::CompleteAccess);
}

// Reads the member back from the store after a change, so the answer shows what was saved. Gives
// null when the user has no row by then.
nlohmann::json memberEntry(ServiceContext& ctx, const store::Environment& environment, std::int64_t userId) {
  for (const auto& member : ctx.environments.members(environment.id))
    if (member.membership.userId == userId) return environmentMemberRecord(ctx.config, member);
  return nullptr;
}

void announceMembership(ServiceContext& ctx, const store::Environment& environment, std::int64_t userId,
                        const std::optional<std::string>& role) {
  // Runs after the store call has succeeded; a refused change throws earlier and announces
  // nothing.
  announcePermission(ctx, environment, userId, role);
  announceEnvironmentUpdated(ctx, environment);
}

// Any reader. Answer `permissions`: entries with `id` (the user's id), `user` and `role_environment`.
Reply list(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // Being able to read the environment is enough here; no rank is asked for.
  auto access = readableEnvironment(ctx, request, caller.user.id, request.idParam("id"));
  nlohmann::json out = nlohmann::json::array();
  for (const auto& member : ctx.environments.members(access.environment.id))
    out.push_back(environmentMemberRecord(ctx.config, member));
  return {200, {{"permissions", out}}};
}

// Body `environment_id`, `user_id` (a member of the enterprise) and `permission` (the role).
// Answer 201 `message` and `data` (the member's entry).
Reply add(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto& body = request.body;
  auto access = readableEnvironment(ctx, request, caller.user.id, http::requireId(body, "environment_id"));
  const auto userId = http::requireId(body, "user_id");
  const auto role = requireRole(body, "permission");
  // The role must be parsed first, since granting "owner" raises the rank needed from 3 to 4.
  requireManager(access, role == "owner");
  // An environment's members come from its own enterprise, so a user id from elsewhere is refused
  // before any row is written.
  if (!ctx.enterprises.membership(access.environment.enterpriseId, userId))
    throw ApiError::invalidField("user_id", "Essa pessoa não faz parte da empresa.");
  if (ctx.environments.addMember(access.environment.id, userId, role) == store::MemberChange::AlreadyMember)
    throw ApiError::invalidField("user_id", "Essa pessoa já é membro do ambiente.");
  announceMembership(ctx, access.environment, userId, role);
  return {201, {{"message", "Membro adicionado com sucesso!"}, {"data", memberEntry(ctx, access.environment, userId)}}};
}

// Body `user_id` (a member) and `role_environment`. Answer `message` and `data`.
Reply changeRole(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto& body = request.body;
  auto access = readableEnvironment(ctx, request, caller.user.id, request.idParam("id"));
  const auto userId = http::requireId(body, "user_id");
  const auto role = requireRole(body, "role_environment");
  // The current role is read before the rank check because it decides which rank is needed.
  // Turning an owner into "edit" takes rank 4 though the new role is low.
  const auto current = ctx.environments.roleOf(access.environment.id, userId);
  // An empty `current` never equals "owner", so a non-member is judged by the new role alone. The
  // rank check precedes the membership answer.
  requireManager(access, role == "owner" || current == "owner");
  if (!current || !ctx.enterprises.membership(access.environment.enterpriseId, userId))
    throw ApiError::invalidField("user_id", "Essa pessoa não é membro do ambiente.");
  // The store's answer is still checked after roleOf, as it alone reports the last owner, and the
  // row may have gone since it was read.
  switch (ctx.environments.setRole(access.environment.id, userId, role)) {
    case store::MemberChange::LastOwner: throw lastOwner();
    case store::MemberChange::NotMember: throw ApiError::invalidField("user_id", "Essa pessoa não é membro do ambiente.");
    default: break;
  }
  announceMembership(ctx, access.environment, userId, role);
  return {200, {{"message", "Permissão atualizada com sucesso!"}, {"data", memberEntry(ctx, access.environment, userId)}}};
}

// Body `id` (the user's id) and `environment_id`: the member leaves that environment alone.
Reply remove(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto& body = request.body;
  const auto environmentId = http::requireId(body, "environment_id");
  const auto userId = http::requireId(body, "id");
  auto access = readableEnvironment(ctx, request, caller.user.id, environmentId);
  // No enterprise membership is required here, unlike in changeRole, so a row left by someone
  // outside the enterprise can still be removed.
  const auto current = ctx.environments.roleOf(access.environment.id, userId);
  requireManager(access, current == "owner");
  switch (ctx.environments.removeMember(access.environment.id, userId)) {
    case store::MemberChange::LastOwner: throw lastOwner();
    case store::MemberChange::NotMember: throw ApiError::invalidField("id", "Essa pessoa não é membro do ambiente.");
    default: break;
  }
  // No role means the person lost their membership; the general update follows as for the other
  // changes.
  announceMembership(ctx, access.environment, userId, std::nullopt);
  return {200, {{"message", "Usuário removido com sucesso!"}}};
}

}  // namespace

// The handlers hold `ctx` by reference, so it must outlive the router. The endpoint pointer is
// captured by value because `bind` receives it as a parameter.
void registerEnvironmentMemberEndpoints(http::Router& router, ServiceContext& ctx) {
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  // Listing and changing a role take the environment from the path, adding and removing take it
  // from the body, so idParam("id") is valid only in the first two.
  router.add(verb::get, "/permission-environment/see-permissions/{id}", bind(list));
  router.add(verb::post, "/permission-environment", bind(add));
  router.add(verb::post, "/environment/{id}/add-permission-environment", bind(changeRole));
  router.add(verb::post, "/permission-environment/delete", bind(remove));
}

}  // namespace zibo::api
