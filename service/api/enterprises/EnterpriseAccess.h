#pragma once
// Who may do what in an enterprise, the realtime channels its notices go to, and what ends
// when a member loses rights. Shared by the enterprise, member, invitation and connection
// endpoints and by onboarding.
#include "api/ServiceContext.h"
#include "http/ApiError.h"
#include "http/Request.h"

#include <cstdint>
#include <string>

namespace zibo::api {

struct MemberOf {
  store::Enterprise enterprise;
  store::Membership membership;

  bool isOwner() const { return membership.role == store::Role::Owner || enterprise.userId == membership.userId; }
  // Owners and managers manage the team; members do not.
  bool isAdmin() const { return isOwner() || membership.role == store::Role::Manager; }
};

// 403 for an enterprise the caller does not belong to, with somewhere else to go.
http::ApiError noAccess(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId);

// An existing enterprise (404 otherwise) that the user belongs to (403 otherwise).
MemberOf requireMember(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId);
MemberOf requireAdmin(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId);
MemberOf requireOwner(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId);
// The same, with the enterprise named by its uuid.
MemberOf requireMemberByUuid(ServiceContext& ctx, std::int64_t userId, const std::string& uuid);

// The enterprise a call acts on when its path does not say: `enterprise_id` in the query or the
// body, else the X-Enterprise-Id scope (a uuid).
std::int64_t scopedEnterpriseId(ServiceContext& ctx, const http::ApiRequest& request);

std::string userChannel(std::int64_t userId);
std::string enterpriseChannel(std::int64_t enterpriseId);
std::string enterpriseUserChannel(std::int64_t enterpriseId, std::int64_t userId);

// Tells the enterprise's open pages that its member list changed (someone joined, left or
// changed role), so that member lists refresh live.
void announceMembersChanged(ServiceContext& ctx, std::int64_t enterpriseId, std::int64_t userId,
                            const std::string& change);

// After a removal: the member hears it (with another enterprise to go to) and loses every
// channel of the enterprise.
void announceRemoval(ServiceContext& ctx, std::int64_t enterpriseId, std::int64_t userId);

// After a role change: the member hears the new role and keeps only the environment channels
// the new role still opens.
void announceRoleChange(ServiceContext& ctx, std::int64_t enterpriseId, std::int64_t userId, store::Role role);

// A display name of at most `maxLength` bytes: trimmed, never blank.
std::string requireName(const nlohmann::json& body, const std::string& field, std::size_t maxLength);

}  // namespace zibo::api
