/*
 * Decides whether a user may act in an enterprise, and announces changes to memberships and roles.
 * The role checks build on requireMember, so an unknown enterprise, a stranger and a member with
 * too low a role are refused in that order, each with a different error. scopedEnterpriseId finds
 * the enterprise a request means but grants nothing; its result must still go through one of the
 * checks. The channel functions give the names that the announcements publish to.
 */
#include "api/enterprises/EnterpriseAccess.h"

#include "api/Records.h"
#include "http/BearerAuth.h"
#include "http/Input.h"

namespace zibo::api {

using http::ApiError;

// Builds the error without throwing it. It carries another enterprise for the user, so a client
// can move there instead of stopping at the refusal.
ApiError noAccess(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId) {
  return ApiError(403, "Você não tem acesso a esta empresa.",
                  {{"data", {{"suggested_enterprise",
                              optionalEnterpriseRecord(ctx.config, suggestedEnterprise(ctx, userId, enterpriseId))}}}});
}

MemberOf requireMember(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId) {
  auto enterprise = ctx.enterprises.findById(enterpriseId);
  if (!enterprise) throw ApiError::notFound("Empresa não encontrada.");
  // Looked up after the enterprise, so a wrong id gives a 404 and only a real enterprise gives the
  // 403 with a suggestion.
  auto membership = ctx.enterprises.membership(enterpriseId, userId);
  if (!membership) throw noAccess(ctx, userId, enterpriseId);
  return {std::move(*enterprise), std::move(*membership)};
}

// Returns the loaded enterprise and membership, so callers need not read them again.
MemberOf requireAdmin(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId) {
  auto member = requireMember(ctx, userId, enterpriseId);
  if (!member.isAdmin()) throw ApiError::forbidden("Apenas proprietários e gerentes podem fazer isso.");
  return member;
}

// Stricter than requireAdmin: a manager passes there but is refused here.
MemberOf requireOwner(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId) {
  auto member = requireMember(ctx, userId, enterpriseId);
  if (!member.isOwner()) throw ApiError::forbidden("Apenas proprietários podem fazer isso.");
  return member;
}

MemberOf requireMemberByUuid(ServiceContext& ctx, std::int64_t userId, const std::string& uuid) {
  auto enterprise = ctx.enterprises.findByUuid(uuid);
  if (!enterprise) throw ApiError::notFound("Empresa não encontrada.");
  // Goes on by id, so access by uuid follows the same rules and gives the same errors.
  return requireMember(ctx, userId, enterprise->id);
}

// The query wins over the body, and the body over the tenant scope: with 7 in the query and 9 in
// the body, the result is 7.
std::int64_t scopedEnterpriseId(ServiceContext& ctx, const http::ApiRequest& request) {
  if (auto it = request.query.find("enterprise_id"); it != request.query.end()) {
    if (auto id = http::parsePositiveId(it->second)) return *id;
    // A malformed value stops the request; falling through could act on a different enterprise
    // than the one asked for.
    throw ApiError::invalidField("enterprise_id", "O campo enterprise_id é inválido.");
  }
  // The key's presence is enough to settle the source, so a bad value here does not fall back to
  // the tenant scope.
  if (request.body.is_object() && request.body.contains("enterprise_id")) return http::requireId(request.body, "enterprise_id");
  if (auto scope = http::tenantScope(request); scope.enterpriseUuid) {
    auto enterprise = ctx.enterprises.findByUuid(*scope.enterpriseUuid);
    if (!enterprise) throw ApiError::notFound("Empresa não encontrada.");
    return enterprise->id;
  }
  throw ApiError::invalidField("enterprise_id", "Informe a empresa.");
}

std::string userChannel(std::int64_t userId) { return "private-user." + std::to_string(userId); }

std::string enterpriseChannel(std::int64_t enterpriseId) { return "private-enterprise." + std::to_string(enterpriseId); }

// User 7 in enterprise 3 gets private-enterprise.3.user.7. The name begins with the enterprise's
// own channel name, so a prefix test cannot tell the two apart.
std::string enterpriseUserChannel(std::int64_t enterpriseId, std::int64_t userId) {
  return enterpriseChannel(enterpriseId) + ".user." + std::to_string(userId);
}

// Goes to the whole enterprise, unlike the two announcements below, which reach only the user
// concerned.
void announceMembersChanged(ServiceContext& ctx, std::int64_t enterpriseId, std::int64_t userId,
                            const std::string& change) {
  ctx.broadcaster.publish({enterpriseChannel(enterpriseId)}, "enterprise.members.updated",
                          {{"enterprise_id", enterpriseId}, {"user_id", userId}, {"change", change}});
}

// Uses the same event name as a role change; listeners tell a removal by its null role and by
// removed being true.
void announceRemoval(ServiceContext& ctx, std::int64_t enterpriseId, std::int64_t userId) {
  const auto suggestion = suggestedEnterprise(ctx, userId, enterpriseId);
  ctx.broadcaster.publish({enterpriseUserChannel(enterpriseId, userId)}, "enterprise.role.updated",
                          {{"enterprise_id", enterpriseId},
                           {"user_id", userId},
                           {"role", nullptr},
                           {"removed", true},
                           {"is_deleted", true},
                           {"suggested_enterprise", optionalEnterpriseRecord(ctx.config, suggestion)}});
  // After the notice, the former member hears nothing more from this enterprise.
  ctx.broadcaster.recheckAccess(userId);
}

void announceRoleChange(ServiceContext& ctx, std::int64_t enterpriseId, std::int64_t userId, store::Role role) {
  ctx.broadcaster.publish({enterpriseUserChannel(enterpriseId, userId)}, "enterprise.role.updated",
                          {{"enterprise_id", enterpriseId},
                           {"user_id", userId},
                           {"role", roleRecord(role, enterpriseId)},
                           {"removed", false},
                           {"is_deleted", false}});
  // A new role can change what the user may listen to, so access is checked again once the notice
  // is out.
  ctx.broadcaster.recheckAccess(userId);
}

// The length limit applies before trimming, so surrounding spaces count towards it. Two spaces,
// Ana and a newline give first 2 and last 4, hence three characters from position 2.
std::string requireName(const nlohmann::json& body, const std::string& field, std::size_t maxLength) {
  auto value = http::optionalString(body, field, maxLength).value_or("");
  const auto first = value.find_first_not_of(" \t\r\n");
  // Missing, empty and blank values all end here, which also ensures that the search for the last
  // character finds one.
  if (first == std::string::npos) throw ApiError::invalidField(field, "O campo " + field + " é obrigatório.");
  const auto last = value.find_last_not_of(" \t\r\n");
  return value.substr(first, last - first + 1);
}

}  // namespace zibo::api
