#pragma once
// Bearer tokens: random texts handed out once and kept only as SHA-256 hashes,
// with an expiry; revoking deletes them.
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zibo::store {

class TokenRepository {
 public:
  TokenRepository(Database& db, std::int64_t lifetimeSeconds) : db_(db), lifetimeSeconds_(lifetimeSeconds) {}

  // Returns the plain token; only its hash is stored.
  std::string issue(std::int64_t userId);
  // Ends one token; a token that is unknown or already ended is left as it is.
  void revoke(const std::string& plainToken);
  void revokeAllOf(std::int64_t userId);
  void revokeAllOfExcept(std::int64_t userId, const std::string& keptPlainToken);

 private:
  Database& db_;
  std::int64_t lifetimeSeconds_;
};

}  // namespace zibo::store
