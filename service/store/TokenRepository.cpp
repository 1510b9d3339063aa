/*
 * Stores bearer tokens as hashes and answers for them by hashing whatever text a caller presents.
 * The plain token exists only in what issue returns, so a lost one cannot be read back. The
 * deletions share endedIds, which turns their RETURNING rows into the list of tokens that ended.
 */
#include "store/TokenRepository.h"

#include "security/Digest.h"
#include "security/Random.h"
#include "store/Clock.h"

namespace zibo::store {

namespace {

// Steps until no row is left, so the DELETE runs to completion; an empty list means nothing
// matched.
std::vector<std::int64_t> endedIds(CachedStatement& deletion) {
  std::vector<std::int64_t> ids;
  while (deletion->executeStep()) ids.push_back(deletion->getColumn(0).getInt64());
  return ids;
}

}  // namespace

std::string TokenRepository::issue(std::int64_t userId) {
  auto token = security::randomToken(40);
  auto q = db_.prepare("INSERT INTO access_tokens (user_id, token_hash, expires_at, created_at) VALUES (?, ?, ?, ?)");
  q->bind(1, userId);
  q->bind(2, security::sha256Hex(token));
  // With a lifetime of 3600, a token issued at 1000 gets 4600: findValid accepts it at 4599 and
  // refuses it at 4600.
  q->bind(3, nowEpochSeconds() + lifetimeSeconds_);
  q->bind(4, nowTimestamp());
  q->exec();
  return token;
}

std::optional<AccessToken> TokenRepository::findValid(const std::string& plainToken) {
  if (plainToken.empty() || plainToken.size() > 256) return std::nullopt;
  auto q = db_.prepare("SELECT id, user_id, expires_at FROM access_tokens WHERE token_hash = ? AND expires_at > ?");
  q->bind(1, security::sha256Hex(plainToken));
  q->bind(2, nowEpochSeconds());
  if (!q->executeStep()) return std::nullopt;
  return AccessToken{q->getColumn(0).getInt64(), q->getColumn(1).getInt64(), q->getColumn(2).getInt64()};
}

std::vector<std::int64_t> TokenRepository::revoke(const std::string& plainToken) {
  auto q = db_.prepare("DELETE FROM access_tokens WHERE token_hash = ? RETURNING id");
  q->bind(1, security::sha256Hex(plainToken));
  return endedIds(q);
}

std::vector<std::int64_t> TokenRepository::revokeAllOf(std::int64_t userId) {
  auto q = db_.prepare("DELETE FROM access_tokens WHERE user_id = ? RETURNING id");
  q->bind(1, userId);
  return endedIds(q);
}

std::vector<std::int64_t> TokenRepository::revokeAllOfExcept(std::int64_t userId, const std::string& keptPlainToken) {
  // If the kept token matches no row, all of the user's tokens go.
  auto q = db_.prepare("DELETE FROM access_tokens WHERE user_id = ? AND token_hash <> ? RETURNING id");
  q->bind(1, userId);
  q->bind(2, security::sha256Hex(keptPlainToken));
  return endedIds(q);
}

}  // namespace zibo::store
