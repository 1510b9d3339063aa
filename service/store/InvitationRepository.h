#pragma once
// Invitations to join an enterprise. An e-mail invitation may be accepted only by the account
// with that address, once; an open link by anyone signed in, until it expires or is revoked.
// The token of the link is handed out once and kept only as a hash.
#include "store/Database.h"
#include "store/EnterpriseRepository.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct Invitation {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t enterpriseId = 0;
  std::optional<std::string> email;  // none for an open link
  Role role = Role::Member;
  std::string status;  // as stored: pending, accepted, cancelled, revoked, expired
  std::optional<std::int64_t> senderId;
  std::string senderName;
  std::int64_t expiresAt = 0;
  std::string createdAt;

  bool isOpenLink() const { return !email.has_value(); }
  // A pending invitation past its expiry reads as expired.
  std::string effectiveStatus(std::int64_t now) const;
  bool isUsable(std::int64_t now) const { return effectiveStatus(now) == "pending"; }
};

struct NewInvitation {
  std::int64_t enterpriseId = 0;
  std::optional<std::string> email;
  Role role = Role::Member;
  std::int64_t senderId = 0;
  std::int64_t lifetimeSeconds = 0;
};

struct IssuedInvitation {
  Invitation invitation;
  std::string token;  // the plain token, for the link; never stored
};

class InvitationRepository {
 public:
  explicit InvitationRepository(Database& db) : db_(db) {}

  // A pending invitation to the same address that has expired is closed first; one that is
  // still usable makes this throw (the caller checks with pendingFor beforehand).
  IssuedInvitation create(const NewInvitation& invitation);
  // A fresh token and expiry for a pending invitation; the old link stops working.
  IssuedInvitation renew(std::int64_t id, std::int64_t lifetimeSeconds);

  std::optional<Invitation> findById(std::int64_t id);
  std::optional<Invitation> findByUuid(const std::string& uuid);
  std::optional<Invitation> findByToken(const std::string& plainToken);
  // By the listed uuid or by the link's token.
  std::optional<Invitation> findByUuidOrToken(const std::string& key);
  std::optional<Invitation> pendingFor(std::int64_t enterpriseId, const std::string& email);

  std::vector<Invitation> ofEnterprise(std::int64_t enterpriseId);
  // Usable e-mail invitations addressed to the e-mail, in enterprises that are not deleted.
  std::vector<Invitation> usableForEmail(const std::string& email, std::int64_t now);

  // Closes a pending invitation with a final status; returns false when it was no longer pending.
  bool close(std::int64_t id, const std::string& status, std::optional<std::int64_t> acceptedBy = std::nullopt);

 private:
  Database& db_;
};

}  // namespace zibo::store
