#include "store/TokenRepository.h"

#include "security/Digest.h"
#include "security/Random.h"
#include "store/Clock.h"

namespace zibo::store {

std::string TokenRepository::issue(std::int64_t userId) {
  auto token = security::randomToken(40);
  auto q = db_.prepare("INSERT INTO access_tokens (user_id, token_hash, expires_at, created_at) VALUES (?, ?, ?, ?)");
  q->bind(1, userId);
  q->bind(2, security::sha256Hex(token));
  q->bind(3, nowEpochSeconds() + lifetimeSeconds_);
  q->bind(4, nowTimestamp());
  q->exec();
  return token;
}

void TokenRepository::revoke(const std::string& plainToken) {
  auto q = db_.prepare("DELETE FROM access_tokens WHERE token_hash = ?");
  q->bind(1, security::sha256Hex(plainToken));
  q->exec();
}

void TokenRepository::revokeAllOf(std::int64_t userId) {
  auto q = db_.prepare("DELETE FROM access_tokens WHERE user_id = ?");
  q->bind(1, userId);
  q->exec();
}

void TokenRepository::revokeAllOfExcept(std::int64_t userId, const std::string& keptPlainToken) {
  auto q = db_.prepare("DELETE FROM access_tokens WHERE user_id = ? AND token_hash <> ?");
  q->bind(1, userId);
  q->bind(2, security::sha256Hex(keptPlainToken));
  q->exec();
}

}  // namespace zibo::store
