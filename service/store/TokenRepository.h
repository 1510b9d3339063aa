#pragma once
// Bearer tokens: random texts handed out once and kept only as SHA-256 hashes,
// with an expiry; revoking deletes them.
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct AccessToken {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::int64_t expiresAt = 0;  // epoch seconds
};

class TokenRepository {
 public:
  TokenRepository(Database& db, std::int64_t lifetimeSeconds) : db_(db), lifetimeSeconds_(lifetimeSeconds) {}

  // Returns the plain token; only its hash is stored.
  std::string issue(std::int64_t userId);
  // The token while it is valid (known and unexpired).
  std::optional<AccessToken> findValid(const std::string& plainToken);
  // Each revocation answers the ids of the tokens it ended, so that what they opened elsewhere
  // (realtime channels) can be closed too. A token that is unknown or already ended is left
  // as it is.
  std::vector<std::int64_t> revoke(const std::string& plainToken);
  std::vector<std::int64_t> revokeAllOf(std::int64_t userId);
  std::vector<std::int64_t> revokeAllOfExcept(std::int64_t userId, const std::string& keptPlainToken);

 private:
  Database& db_;
  std::int64_t lifetimeSeconds_;
};

}  // namespace zibo::store
