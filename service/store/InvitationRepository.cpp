/*
 * Stores enterprise invitations and looks them up by id, uuid, token or e-mail address. The plain
 * token leaves only in the result of create or renew; the table keeps its SHA-256 digest, so a
 * lost token can't be read back, only replaced. A row can stay 'pending' after its expiry time, so
 * code that needs a usable invitation must compare the time as well as the status.
 */
#include "store/InvitationRepository.h"

#include "security/Digest.h"
#include "security/Random.h"
#include "store/Transaction.h"
#include "store/Clock.h"

namespace zibo::store {

namespace {

// readInvitation depends on this column order. The LEFT JOIN keeps invitations that have no
// matching sender, and COALESCE gives those an empty name.
constexpr const char* kSelect =
    "SELECT i.id, i.uuid, i.enterprise_id, i.email, i.role, i.status, i.sender_id, COALESCE(u.name, ''), "
    "i.expires_at, i.created_at FROM enterprise_invitations i LEFT JOIN users u ON u.id = i.sender_id ";

constexpr std::size_t kTokenBytes = 24;

Invitation readInvitation(SQLite::Statement& q) {
  Invitation i;
  i.id = q.getColumn(0).getInt64();
  i.uuid = q.getColumn(1).getString();
  i.enterpriseId = q.getColumn(2).getInt64();
  if (!q.getColumn(3).isNull()) i.email = q.getColumn(3).getString();
  // A stored role name that isn't recognised reads as Member.
  i.role = roleFromName(q.getColumn(4).getString()).value_or(Role::Member);
  i.status = q.getColumn(5).getString();
  if (!q.getColumn(6).isNull()) i.senderId = q.getColumn(6).getInt64();
  i.senderName = q.getColumn(7).getString();
  i.expiresAt = q.getColumn(8).getInt64();
  i.createdAt = q.getColumn(9).getString();
  return i;
}

// The where text goes into the SQL as it is and must hold exactly one placeholder, for the value.
std::optional<Invitation> findOne(Database& db, const std::string& where, const std::string& value) {
  auto q = db.prepare(std::string(kSelect) + where);
  q->bind(1, value);
  if (!q->executeStep()) return std::nullopt;
  return readInvitation(*q);
}

}  // namespace

// The expiry second itself already counts as expired: with expiresAt 1000, a pending invitation is
// pending at 999 and expired at 1000. Other statuses are returned unchanged, whatever the time.
std::string Invitation::effectiveStatus(std::int64_t now) const {
  if (status == "pending" && expiresAt <= now) return "expired";
  return status;
}

IssuedInvitation InvitationRepository::create(const NewInvitation& fresh) {
  const auto now = nowTimestamp();
  const auto token = security::randomToken(kTokenBytes);
  Transaction transaction(db_);
  // Lapsed pending invitations to the same address are marked expired before the insert, in the
  // same transaction; one still running is left alone. An invitation without an address skips this
  // and stores NULL.
  if (fresh.email) {
    auto stale = db_.prepare("UPDATE enterprise_invitations SET status = 'expired', updated_at = ? "
                            "WHERE enterprise_id = ? AND email = ? AND status = 'pending' AND expires_at <= ?");
    stale->bind(1, now);
    stale->bind(2, fresh.enterpriseId);
    stale->bind(3, *fresh.email);
    stale->bind(4, nowEpochSeconds());
    stale->exec();
  }
  // The status isn't listed, so a new row takes the column's default.
  auto q = db_.prepare("INSERT INTO enterprise_invitations (uuid, token_hash, enterprise_id, email, role, sender_id, "
                      "expires_at, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  q->bind(1, security::randomUuidV4());
  q->bind(2, security::sha256Hex(token));
  q->bind(3, fresh.enterpriseId);
  if (fresh.email) q->bind(4, *fresh.email);
  else q->bind(4);
  q->bind(5, roleName(fresh.role));
  q->bind(6, fresh.senderId);
  q->bind(7, nowEpochSeconds() + fresh.lifetimeSeconds);
  q->bind(8, now);
  q->bind(9, now);
  q->exec();
  const auto id = db_.sql().getLastInsertRowid();
  transaction.commit();
  return {*findById(id), token};
}

// Overwriting the digest makes the previous token stop matching. The new lifetime counts from now,
// not from the old expiry: renewing at 1000 for 600 seconds gives 1600 even if 1500 was stored.
// The status is left as it was, and the id must exist because the result is dereferenced.
IssuedInvitation InvitationRepository::renew(std::int64_t id, std::int64_t lifetimeSeconds) {
  const auto token = security::randomToken(kTokenBytes);
  auto q = db_.prepare("UPDATE enterprise_invitations SET token_hash = ?, expires_at = ?, updated_at = ? WHERE id = ?");
  q->bind(1, security::sha256Hex(token));
  q->bind(2, nowEpochSeconds() + lifetimeSeconds);
  q->bind(3, nowTimestamp());
  q->bind(4, id);
  q->exec();
  return {*findById(id), token};
}

std::optional<Invitation> InvitationRepository::findById(std::int64_t id) {
  auto q = db_.prepare(std::string(kSelect) + "WHERE i.id = ?");
  q->bind(1, id);
  if (!q->executeStep()) return std::nullopt;
  return readInvitation(*q);
}

std::optional<Invitation> InvitationRepository::findByUuid(const std::string& uuid) {
  return findOne(db_, "WHERE i.uuid = ? COLLATE NOCASE", uuid);
}

std::optional<Invitation> InvitationRepository::findByToken(const std::string& plainToken) {
  return findOne(db_, "WHERE i.token_hash = ?", security::sha256Hex(plainToken));
}

// The uuid is tried first, ignoring case; only if none matches is the key hashed and compared as a
// token, where case matters.
std::optional<Invitation> InvitationRepository::findByUuidOrToken(const std::string& key) {
  if (auto byUuid = findByUuid(key)) return byUuid;
  return findByToken(key);
}

// Goes by the stored status alone, so the result may be past its expiry; effectiveStatus tells.
std::optional<Invitation> InvitationRepository::pendingFor(std::int64_t enterpriseId, const std::string& email) {
  auto q = db_.prepare(std::string(kSelect) +
                                     "WHERE i.enterprise_id = ? AND i.email = ? AND i.status = 'pending'");
  q->bind(1, enterpriseId);
  q->bind(2, email);
  if (!q->executeStep()) return std::nullopt;
  return readInvitation(*q);
}

std::vector<Invitation> InvitationRepository::ofEnterprise(std::int64_t enterpriseId) {
  auto q = db_.prepare(std::string(kSelect) + "WHERE i.enterprise_id = ? ORDER BY i.id DESC");
  q->bind(1, enterpriseId);
  std::vector<Invitation> out;
  while (q->executeStep()) out.push_back(readInvitation(*q));
  return out;
}

// Takes now in epoch seconds and uses the same boundary as effectiveStatus. The inner join drops
// invitations to deleted enterprises.
std::vector<Invitation> InvitationRepository::usableForEmail(const std::string& email, std::int64_t now) {
  auto q = db_.prepare(std::string(kSelect) +
                                     "JOIN enterprises e ON e.id = i.enterprise_id AND e.deleted_at IS NULL "
                                     "WHERE i.email = ? AND i.status = 'pending' AND i.expires_at > ? ORDER BY i.id DESC");
  q->bind(1, email);
  q->bind(2, now);
  std::vector<Invitation> out;
  while (q->executeStep()) out.push_back(readInvitation(*q));
  return out;
}

// Testing for 'pending' inside the UPDATE makes check and change one step: if two calls close the
// same invitation, the first changes one row and returns true, the second changes none and returns
// false. An unknown id also returns false.
bool InvitationRepository::close(std::int64_t id, const std::string& status, std::optional<std::int64_t> acceptedBy) {
  auto q = db_.prepare("UPDATE enterprise_invitations SET status = ?, accepted_by = ?, updated_at = ? "
                      "WHERE id = ? AND status = 'pending'");
  q->bind(1, status);
  if (acceptedBy) q->bind(2, *acceptedBy);
  else q->bind(2);
  q->bind(3, nowTimestamp());
  q->bind(4, id);
  return q->exec() == 1;
}

}  // namespace zibo::store
