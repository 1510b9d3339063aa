#pragma once
// The one rule of who may read an environment and with what rank, asked by every environment
// endpoint, the environment's realtime channel and its chat:
//  - owners and managers of the environment's enterprise hold rank 4 in every environment;
//  - a member added to the environment holds the rank of their role_environment;
//  - another member of the enterprise reads a public environment without any rank, and may not
//    open a private one (403);
//  - an unknown or deleted environment, or one of another enterprise than the request's scope,
//    is not found (404); a caller outside its enterprise is refused (403).
// Each write names the least rank it needs; below it the caller gets 403 with a message.
#include "api/ServiceContext.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "http/Request.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zibo::api {

enum class EnvironmentRank { View = 0, Comment = 1, Edit = 2, CompleteAccess = 3, Owner = 4 };

// "owner" 4, "complete_access" 3, "edit" 2, "comment" 1, "view" 0, trimmed and in any case;
// nullopt for any other text.
std::optional<EnvironmentRank> rankOfRole(std::string_view role);
const char* roleOfRank(EnvironmentRank rank);

struct AccessFacts {
  bool enterpriseAdmin = false;     // owner or manager of the environment's enterprise
  std::optional<std::string> role;  // the caller's own role_environment, when added
  bool isPublic = true;
};

struct AccessDecision {
  bool reads = false;
  std::optional<EnvironmentRank> rank;  // none: reads, and may change nothing
};

AccessDecision decideEnvironmentAccess(const AccessFacts& facts);

// The caller's standing in one environment they may read.
struct EnvironmentAccess {
  MemberOf member;
  store::Environment environment;
  std::optional<store::EnvironmentMembership> own;
  std::optional<EnvironmentRank> rank;

  bool atLeast(EnvironmentRank minimum) const { return rank && *rank >= minimum; }
  // 403 below `minimum`.
  void require(EnvironmentRank minimum) const;
  // The role the caller acts with: their own, "owner" for an enterprise owner or manager who
  // was not added, none for a reader without rank.
  std::optional<std::string> actingRole() const;
};

// The environment the caller may read, by the rule above.
EnvironmentAccess readableEnvironment(ServiceContext& ctx, const http::ApiRequest& request, std::int64_t userId,
                                      std::int64_t environmentId);
// The same, with at least `minimum`.
EnvironmentAccess writableEnvironment(ServiceContext& ctx, const http::ApiRequest& request, std::int64_t userId,
                                      std::int64_t environmentId, EnvironmentRank minimum);
// Whether the user may read the environment of the enterprise now (realtime channels).
bool mayReadEnvironment(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId, std::int64_t environmentId);

}  // namespace zibo::api
