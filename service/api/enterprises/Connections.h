#pragma once
// Connecting two enterprises: who may accept an invitation and with which enterprise, making
// the connection, and the records both sides read.
#include "api/ServiceContext.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace zibo::api {

// Usable connection invitations addressed to the user; none until the address is confirmed.
std::vector<store::ConnectionInvite> connectionInvitesFor(ServiceContext& ctx, const store::User& user);

// The user's enterprises that may accept an invitation from `senderEnterpriseId`: those the
// user manages, other than the sender and those already connected to it.
std::vector<store::Enterprise> enterprisesThatMayAccept(ServiceContext& ctx, const store::User& user,
                                                        std::int64_t senderEnterpriseId);

// Connects the invitation's sender with `enterprise` and closes the invitation, in one
// transaction; announces it to both enterprises.
store::Connection acceptConnectionInvite(ServiceContext& ctx, const store::ConnectionInvite& invite,
                                         const store::Enterprise& enterprise, std::int64_t acceptedBy);

// `forUser` adds the enterprises the addressee may accept with.
nlohmann::json connectionInviteRecord(ServiceContext& ctx, const store::ConnectionInvite& invite,
                                      const store::User* forUser);
nlohmann::json connectionRecord(ServiceContext& ctx, const store::Connection& connection, std::int64_t viewerEnterpriseId);

void announceConnectionsChanged(ServiceContext& ctx, const std::vector<std::int64_t>& enterpriseIds);

}  // namespace zibo::api
