/*
 * Decides whether a caller may read an environment and with what rank, and turns a refusal into a
 * 404 or a 403. readableEnvironment loads the environment, the enterprise membership and the
 * caller's own role, hands them as plain facts to decideEnvironmentAccess and returns everything
 * in one EnvironmentAccess; writableEnvironment adds the rank check on top. mayReadEnvironment
 * gathers the same facts without a request and answers with a bool, so both paths share one
 * decision.
 */
#include "api/environments/EnvironmentAccess.h"

#include "http/ApiError.h"
#include "http/BearerAuth.h"
#include "http/Input.h"

#include <algorithm>
#include <cctype>

namespace zibo::api {

using http::ApiError;

namespace {

// Read in both directions. Names stay lower case because rankOfRole compares them with lowered
// input, and stay string literals because roleOfRank returns data() as a C string, which needs the
// terminating zero.
constexpr std::pair<std::string_view, EnvironmentRank> kRoles[] = {
    {"owner", EnvironmentRank::Owner}, {"complete_access", EnvironmentRank::CompleteAccess},
    {"edit", EnvironmentRank::Edit},   {"comment", EnvironmentRank::Comment},
    {"view", EnvironmentRank::View},
};

ApiError environmentNotFound() { return ApiError::notFound("Ambiente não encontrado."); }

// Enterprises the request says it acts in (the X-Enterprise-Id scope, an `enterprise_id`):
// an environment of another one is not found there.
bool claimsAnotherEnterprise(ServiceContext& ctx, const http::ApiRequest& request, std::int64_t enterpriseId) {
  // Each claim that is present must match on its own, and a request that makes none passes. A
  // scope uuid that finds no enterprise counts as a mismatch.
  if (auto scope = http::tenantScope(request); scope.enterpriseUuid) {
    auto scoped = ctx.enterprises.findByUuid(*scope.enterpriseUuid);
    if (!scoped || scoped->id != enterpriseId) return true;
  }
  if (auto it = request.query.find("enterprise_id"); it != request.query.end() && !it->second.empty())
    if (http::parsePositiveId(it->second) != enterpriseId) return true;
  if (request.body.is_object())
    if (auto it = request.body.find("enterprise_id"); it != request.body.end() && !it->is_null())
      if (http::idFromJson(*it) != enterpriseId) return true;
  return false;
}

}  // namespace

std::optional<EnvironmentRank> rankOfRole(std::string_view role) {
  const auto first = role.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  // For " Edit " first is 1 and the last kept index is 4, so 4 - 1 + 1 = 4 characters stay. Blank
  // text has already returned, so the second search always finds something.
  role = role.substr(first, role.find_last_not_of(" \t\r\n") - first + 1);
  std::string lower(role);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [name, rank] : kRoles)
    if (name == lower) return rank;
  return std::nullopt;
}

const char* roleOfRank(EnvironmentRank rank) {
  for (const auto& [name, value] : kRoles)
    if (value == rank) return name.data();
  return "view";
}

AccessDecision decideEnvironmentAccess(const AccessFacts& facts) {
  if (facts.enterpriseAdmin) return {true, EnvironmentRank::Owner};
  // A stored role with unknown text still reads, at the lowest rank, even in a private
  // environment. An admin never gets this far, so a manager added as "view" keeps Owner.
  if (facts.role) return {true, rankOfRole(*facts.role).value_or(EnvironmentRank::View)};
  return {facts.isPublic, std::nullopt};
}

void EnvironmentAccess::require(EnvironmentRank minimum) const {
  if (!atLeast(minimum)) throw ApiError::forbidden("Você não tem permissão para fazer isso neste ambiente.");
}

std::optional<std::string> EnvironmentAccess::actingRole() const {
  if (own) return own->role;
  if (rank) return roleOfRank(*rank);
  return std::nullopt;
}

EnvironmentAccess readableEnvironment(ServiceContext& ctx, const http::ApiRequest& request, std::int64_t userId,
                                      std::int64_t environmentId) {
  auto environment = ctx.environments.findById(environmentId);
  if (!environment || environment->deletedAt) throw environmentNotFound();
  // Checked before requireMember, so an environment outside the claimed enterprise looks like a
  // missing one even to a member of both enterprises.
  if (claimsAnotherEnterprise(ctx, request, environment->enterpriseId)) throw environmentNotFound();
  auto member = requireMember(ctx, userId, environment->enterpriseId);
  auto own = ctx.environments.membershipOf(environment->id, userId);
  const auto decision = decideEnvironmentAccess(
      {member.isAdmin(), own ? std::optional<std::string>(own->role) : std::nullopt, environment->isPublic()});
  if (!decision.reads) throw ApiError::forbidden("Você não tem acesso a este ambiente.");
  return {std::move(member), std::move(*environment), std::move(own), decision.rank};
}

EnvironmentAccess writableEnvironment(ServiceContext& ctx, const http::ApiRequest& request, std::int64_t userId,
                                      std::int64_t environmentId, EnvironmentRank minimum) {
  auto access = readableEnvironment(ctx, request, userId, environmentId);
  access.require(minimum);
  return access;
}

bool mayReadEnvironment(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId, std::int64_t environmentId) {
  auto environment = ctx.environments.findById(environmentId);
  // With no request to take a scope from, the enterprise id passed in does the work of
  // claimsAnotherEnterprise.
  if (!environment || environment->deletedAt || environment->enterpriseId != enterpriseId) return false;
  auto membership = ctx.enterprises.membership(enterpriseId, userId);
  auto enterprise = ctx.enterprises.findById(enterpriseId);
  if (!membership || !enterprise) return false;
  const MemberOf member{*enterprise, *membership};
  return decideEnvironmentAccess({member.isAdmin(), ctx.environments.roleOf(environmentId, userId),
                                  environment->isPublic()})
      .reads;
}

}  // namespace zibo::api
