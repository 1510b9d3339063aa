/*
 * Issues and redeems one-time codes, storing a SHA-256 hash and an expiry in epoch seconds. A code
 * is redeemed either against a known user, with misses counted, or by its hash alone, which then
 * tells whose it was. Expired rows are skipped by the lookups, not deleted by them.
 */
#include "store/CodeRepository.h"

#include "security/Digest.h"
#include "store/Clock.h"
#include "store/Transaction.h"

namespace zibo::store {

namespace {
// These names are stored in the purpose column, so changing one orphans the codes already issued
// under it.
const char* purposeName(CodePurpose purpose) {
  switch (purpose) {
    case CodePurpose::EmailVerification: return "email_verification";
    case CodePurpose::SignInLink: return "sign_in_link";
    case CodePurpose::PasswordReset: return "password_reset";
  }
  return "";
}
}  // namespace

void CodeRepository::replace(std::int64_t userId, CodePurpose purpose, const std::string& plainCode,
                             std::int64_t lifetimeSeconds) {
  // Removal and insert commit together, so the earlier codes are not given up without the new one
  // in place.
  Transaction transaction(db_);
  removeAll(userId, purpose);
  auto q = db_.prepare("INSERT INTO one_time_codes (user_id, purpose, code_hash, expires_at, created_at) "
                      "VALUES (?, ?, ?, ?, ?)");
  q->bind(1, userId);
  q->bind(2, purposeName(purpose));
  q->bind(3, security::sha256Hex(plainCode));
  q->bind(4, nowEpochSeconds() + lifetimeSeconds);
  q->bind(5, nowTimestamp());
  q->exec();
  transaction.commit();
}

CodeCheck CodeRepository::checkForUser(std::int64_t userId, CodePurpose purpose, const std::string& plainCode) {
  // Expired and used-up codes are filtered out here, so they give NoneValid even when the right
  // code is entered.
  auto q = db_.prepare("SELECT id, code_hash FROM one_time_codes WHERE user_id = ? AND purpose = ? "
                      "AND expires_at > ? AND failed_attempts < ? ORDER BY id DESC LIMIT 1");
  q->bind(1, userId);
  q->bind(2, purposeName(purpose));
  q->bind(3, nowEpochSeconds());
  q->bind(4, kMaxFailedAttempts);
  if (!q->executeStep()) return CodeCheck::NoneValid;
  const auto id = q->getColumn(0).getInt64();
  const auto hash = q->getColumn(1).getString();
  // The comparison takes the same time wherever the hashes differ; a match clears every code of
  // this user and purpose.
  if (security::constantTimeEquals(hash, security::sha256Hex(plainCode))) {
    removeAll(userId, purpose);
    return CodeCheck::Accepted;
  }
  // A miss at 4 failed attempts raises the count to 5, which no longer passes the query's "< 5".
  auto miss = db_.prepare("UPDATE one_time_codes SET failed_attempts = failed_attempts + 1 WHERE id = ?");
  miss->bind(1, id);
  miss->exec();
  return CodeCheck::Wrong;
}

std::optional<std::int64_t> CodeRepository::consume(CodePurpose purpose, const std::string& plainCode) {
  // Empty or oversized input is refused before any hashing or query.
  if (plainCode.empty() || plainCode.size() > 256) return std::nullopt;
  auto q = db_.prepare("SELECT id, user_id FROM one_time_codes WHERE code_hash = ? AND purpose = ? AND expires_at > ?");
  q->bind(1, security::sha256Hex(plainCode));
  q->bind(2, purposeName(purpose));
  q->bind(3, nowEpochSeconds());
  if (!q->executeStep()) return std::nullopt;
  const auto id = q->getColumn(0).getInt64();
  const auto userId = q->getColumn(1).getInt64();
  // Deleting the row makes the code single-use; the user's other codes stay.
  auto del = db_.prepare("DELETE FROM one_time_codes WHERE id = ?");
  del->bind(1, id);
  del->exec();
  return userId;
}

void CodeRepository::removeAll(std::int64_t userId, CodePurpose purpose) {
  auto q = db_.prepare("DELETE FROM one_time_codes WHERE user_id = ? AND purpose = ?");
  q->bind(1, userId);
  q->bind(2, purposeName(purpose));
  q->exec();
}

}  // namespace zibo::store
