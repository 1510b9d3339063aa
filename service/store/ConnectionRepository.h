#pragma once
// Connections between two enterprises: the invitation one side sends to the other owner's
// address, the connection itself, and the members each side shares with the other.
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct ConnectionInvite {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t senderEnterpriseId = 0;
  std::optional<std::int64_t> sentById;
  std::string sentByName;
  std::string email;
  std::string status;  // as stored: pending, accepted, rejected, cancelled, expired
  std::int64_t expiresAt = 0;
  std::string createdAt;

  bool isUsable(std::int64_t now) const { return status == "pending" && expiresAt > now; }
};

struct Connection {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t enterpriseAId = 0;
  std::int64_t enterpriseBId = 0;
  std::optional<std::int64_t> createdById;
  std::string createdByName;
  std::string createdAt;

  bool involves(std::int64_t enterpriseId) const { return enterpriseAId == enterpriseId || enterpriseBId == enterpriseId; }
  std::int64_t partnerOf(std::int64_t enterpriseId) const {
    return enterpriseAId == enterpriseId ? enterpriseBId : enterpriseAId;
  }
};

struct SharedUser {
  std::int64_t userId = 0;
  std::int64_t enterpriseId = 0;  // the side that shares this member
  std::string name;
  std::string email;
  std::string profilePhotoPath;
};

class ConnectionRepository {
 public:
  explicit ConnectionRepository(Database& db) : db_(db) {}

  // A pending invitation to the same address that has expired is closed first.
  ConnectionInvite createInvite(std::int64_t senderEnterpriseId, std::int64_t sentBy, const std::string& email,
                                std::int64_t lifetimeSeconds);
  std::optional<ConnectionInvite> findInvite(const std::string& uuid);
  std::optional<ConnectionInvite> usableInviteFrom(std::int64_t senderEnterpriseId, const std::string& email,
                                                   std::int64_t now);
  // Usable invitations addressed to the e-mail, from enterprises that are not deleted.
  std::vector<ConnectionInvite> invitesReceived(const std::string& email, std::int64_t now);
  // Pending invitations the enterprise sent (expired ones included, to be shown as such).
  std::vector<ConnectionInvite> invitesSent(std::int64_t enterpriseId);
  // Closes a pending invitation; false when it was no longer pending.
  bool closeInvite(std::int64_t id, const std::string& status);

  Connection connect(std::int64_t firstEnterpriseId, std::int64_t secondEnterpriseId, std::int64_t createdBy);
  std::optional<Connection> findConnection(const std::string& uuid);
  std::optional<Connection> findBetween(std::int64_t firstEnterpriseId, std::int64_t secondEnterpriseId);
  // The enterprise's connections whose partner is not deleted, newest first.
  std::vector<Connection> connectionsOf(std::int64_t enterpriseId);
  void remove(std::int64_t connectionId);

  std::vector<SharedUser> sharedUsers(std::int64_t connectionId);
  std::int64_t sharedCount(std::int64_t connectionId);
  // False when the user was already shared.
  bool share(std::int64_t connectionId, std::int64_t enterpriseId, std::int64_t userId);
  // False when the user was not shared by that side.
  bool unshare(std::int64_t connectionId, std::int64_t enterpriseId, std::int64_t userId);

  // Whether `sharingEnterpriseId` shares the user with `hostEnterpriseId` through a connection
  // between the two (whoever asks checks that both still exist and the user still belongs).
  bool shares(std::int64_t sharingEnterpriseId, std::int64_t hostEnterpriseId, std::int64_t userId);
  // The enterprises that share the user with the host, lowest id first.
  std::vector<std::int64_t> sidesSharing(std::int64_t hostEnterpriseId, std::int64_t userId);
  // The enterprises the sharing side shares the user with, lowest id first.
  std::vector<std::int64_t> hostsSharedWith(std::int64_t sharingEnterpriseId, std::int64_t userId);
  // The members partner enterprises share with the host, by name (`enterpriseId`: the sharing side).
  std::vector<SharedUser> sharedInto(std::int64_t hostEnterpriseId);

 private:
  Database& db_;
};

}  // namespace zibo::store
