/*
 * Holds the rules for connecting enterprises that the endpoints share, and builds the JSON they
 * return. One function decides which enterprises may accept an invitation; it feeds both the
 * choices shown to the addressee and the check made on acceptance. Accepting closes the invitation
 * and creates the connection together, then announces the change to both sides.
 */
#include "api/enterprises/Connections.h"

#include "api/Records.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/enterprises/Invitations.h"
#include "http/ApiError.h"
#include "store/Transaction.h"
#include "store/Clock.h"

namespace zibo::api {

using http::ApiError;

std::vector<store::ConnectionInvite> connectionInvitesFor(ServiceContext& ctx, const store::User& user) {
  // Returns an empty list instead of throwing, so a page can ask before the address is confirmed.
  if (!user.emailVerifiedAt) return {};
  return ctx.connections.invitesReceived(user.email, store::nowEpochSeconds());
}

// If the user owns enterprises 3 and 5 and is a plain member of 8, an invitation from 5 yields
// only 3, and nothing once 3 and 5 are connected.
std::vector<store::Enterprise> enterprisesThatMayAccept(ServiceContext& ctx, const store::User& user,
                                                        std::int64_t senderEnterpriseId) {
  std::vector<store::Enterprise> out;
  for (const auto& entry : ctx.enterprises.enterprisesOf(user.id)) {
    // Built only to apply the same isAdmin test that requireAdmin uses.
    MemberOf member{entry.enterprise, entry.membership};
    if (!member.isAdmin() || entry.enterprise.id == senderEnterpriseId) continue;
    if (ctx.connections.findBetween(entry.enterprise.id, senderEnterpriseId)) continue;
    out.push_back(entry.enterprise);
  }
  return out;
}

// Does not check that the invitation is addressed to acceptedBy or that this user manages the
// enterprise; the caller must do both first.
store::Connection acceptConnectionInvite(ServiceContext& ctx, const store::ConnectionInvite& invite,
                                         const store::Enterprise& enterprise, std::int64_t acceptedBy) {
  // Checked before the invitation is touched, so this refusal leaves it open.
  if (ctx.connections.findBetween(invite.senderEnterpriseId, enterprise.id))
    throw ApiError(422, "As empresas já estão conectadas.");
  store::Transaction transaction(ctx.db);
  // When two acceptances overlap, the one that fails to close the invitation throws here, before
  // connect.
  if (!ctx.connections.closeInvite(invite.id, "accepted")) throw ApiError(422, "Este convite já foi usado.");
  auto connection = ctx.connections.connect(invite.senderEnterpriseId, enterprise.id, acceptedBy);
  transaction.commit();
  // Published after the commit, so a page that reloads on the event finds the connection.
  announceConnectionsChanged(ctx, {invite.senderEnterpriseId, enterprise.id});
  return connection;
}

nlohmann::json connectionInviteRecord(ServiceContext& ctx, const store::ConnectionInvite& invite,
                                      const store::User* forUser) {
  auto sender = ctx.enterprises.findById(invite.senderEnterpriseId);
  auto badge = sender ? enterpriseBadge(ctx.config, *sender) : nlohmann::json(nullptr);
  // Expiry is worked out on reading. With expiresAt 1000, a pending invitation reads as expired
  // from second 1000 on, while an accepted one keeps its status.
  const auto expired = invite.status == "pending" && invite.expiresAt <= store::nowEpochSeconds();
  nlohmann::json record = {
      {"uuid", invite.uuid},
      {"email", invite.email},
      {"status", expired ? std::string("expired") : invite.status},
      {"sender_enterprise", badge},
      {"enterprise", badge},
      {"sent_by", {{"name", invite.sentByName}}},
      {"invited_by", {{"name", invite.sentByName}}},
      {"created_at", invite.createdAt},
      {"expires_at", store::formatTimestamp(invite.expiresAt)},
  };
  // An empty array means the addressee has no enterprise to accept with; a missing key means the
  // record was not made for an addressee.
  if (forUser) {
    nlohmann::json mine = nlohmann::json::array();
    for (const auto& enterprise : enterprisesThatMayAccept(ctx, *forUser, invite.senderEnterpriseId))
      mine.push_back(enterpriseBadge(ctx.config, enterprise));
    record["my_enterprises"] = mine;
  }
  return record;
}

// The viewer must be one of the two sides, since the partner is derived from it. The count is
// taken for the whole connection, so both sides read the same number.
nlohmann::json connectionRecord(ServiceContext& ctx, const store::Connection& connection, std::int64_t viewerEnterpriseId) {
  auto partner = ctx.enterprises.findById(connection.partnerOf(viewerEnterpriseId));
  return {
      {"uuid", connection.uuid},
      {"partner_enterprise", partner ? enterpriseBadge(ctx.config, *partner) : nlohmann::json(nullptr)},
      {"shared_users_count", ctx.connections.sharedCount(connection.id)},
      {"created_by", {{"name", connection.createdByName}}},
      {"created_at", connection.createdAt},
  };
}

void announceConnectionsChanged(ServiceContext& ctx, const std::vector<std::int64_t>& enterpriseIds) {
  std::vector<std::string> channels;
  for (auto id : enterpriseIds) channels.push_back(enterpriseChannel(id));
  // The event carries no data; it only tells listeners to fetch again, so call this after the
  // change is stored.
  ctx.broadcaster.publish(channels, "enterprise.connections.updated", nlohmann::json::object());
}

}  // namespace zibo::api
