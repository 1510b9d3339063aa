#pragma once
// Inviting people to an enterprise and letting them in: checking a list of addresses, issuing
// the invitations (e-mail and live notice), finding the invitation a user may act on, and
// accepting it.
#include "api/ServiceContext.h"
#include "api/enterprises/EnterpriseAccess.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace zibo::api {

inline constexpr std::size_t kMaxInvitesPerRequest = 50;

struct InviteRequest {
  std::string email;
  store::Role role = store::Role::Member;
};

bool sameEmail(const std::string& a, const std::string& b);

// "owner", "manager" or "member" (default member); anything else is a 422 on `field`.
store::Role roleFromBody(const nlohmann::json& body, const std::string& field);

// Checks addresses to invite: each must look like an e-mail and appear once, must not belong
// to a member, and the inviter must be allowed to give its role. Addresses that already have
// a usable invitation are refused, or left out when `skipPending` (a repeated wizard step).
std::vector<InviteRequest> checkInvites(ServiceContext& ctx, const MemberOf& inviter,
                                        const std::vector<InviteRequest>& wanted, bool skipPending);

// Creates and e-mails the invitations in one transaction, then tells addressees who have an
// account, live.
std::vector<store::Invitation> issueInvites(ServiceContext& ctx, const MemberOf& inviter,
                                            const std::vector<InviteRequest>& invites);
// The live notice of an invitation to an addressee who has an account.
void announceInvitation(ServiceContext& ctx, const store::Invitation& invitation, const store::Enterprise& enterprise);

// The invitation behind a link or a list entry that this user may act on: an e-mail
// invitation by its uuid or token, for its addressee only (403 otherwise; by uuid the address
// must be confirmed); an open link by its token only. 404 when there is none, 422 when it can no
// longer be used.
store::Invitation invitationForUser(ServiceContext& ctx, const std::string& key, const store::User& user);

struct Joined {
  store::Enterprise enterprise;
  store::Role role = store::Role::Member;
};
// Makes the user a member with the invitation's role and closes an e-mail invitation, in one
// transaction; a user who already belongs keeps their role.
Joined acceptInvitation(ServiceContext& ctx, const store::Invitation& invitation, const store::User& user);

// The user's usable e-mail invitations to enterprises they do not belong to yet; none until the
// address is confirmed.
std::vector<std::pair<store::Invitation, store::Enterprise>> pendingInvitationsOf(ServiceContext& ctx,
                                                                                 const store::User& user);

nlohmann::json invitationRecord(ServiceContext& ctx, const store::Invitation& invitation);
// What the addressee sees of an invitation: the enterprise, who sent it and the role.
nlohmann::json invitationNotice(ServiceContext& ctx, const store::Invitation& invitation,
                                const store::Enterprise& enterprise);

// Sign-up through an invitation: the invitation's token proves the address it was sent to, and
// a connection invitation to the same address is kept for the new account's first enterprise.
void honourSignUpInvitations(ServiceContext& ctx, const store::User& user, const nlohmann::json& body);

}  // namespace zibo::api
