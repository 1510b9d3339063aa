/*
 * Runs the SQL behind enterprise connections over one borrowed Database. Reads of invitations and
 * connections start from a shared SELECT text and end in the matching row reader, so column order
 * ties the two together. Writes lean on the schema for uniqueness, and some report through the
 * changed-row count whether they took effect. A connection keeps its pair lower id first, while a
 * sharing row names the side that shares, from which the queries work out the host. Shares hang on
 * an existing connection and go away with it.
 */
#include "store/ConnectionRepository.h"

#include "security/Random.h"
#include "store/Transaction.h"
#include "store/Clock.h"

#include <algorithm>

namespace zibo::store {

namespace {

// The LEFT JOIN keeps invitations whose sender account was deleted, since sent_by is then null.
// The trailing space matters: callers append a JOIN or WHERE directly.
constexpr const char* kInviteSelect =
    "SELECT i.id, i.uuid, i.sender_enterprise_id, i.sent_by, COALESCE(u.name, ''), i.email, i.status, "
    "i.expires_at, i.created_at FROM enterprise_connection_invites i LEFT JOIN users u ON u.id = i.sent_by ";

constexpr const char* kConnectionSelect =
    "SELECT c.id, c.uuid, c.enterprise_a_id, c.enterprise_b_id, c.created_by, COALESCE(u.name, ''), c.created_at "
    "FROM enterprise_connections c LEFT JOIN users u ON u.id = c.created_by ";

// Columns are read by position, so a change to the list in kInviteSelect must be made here too. A
// null sent_by leaves sentById empty rather than turning it into id 0.
ConnectionInvite readInvite(SQLite::Statement& q) {
  ConnectionInvite i;
  i.id = q.getColumn(0).getInt64();
  i.uuid = q.getColumn(1).getString();
  i.senderEnterpriseId = q.getColumn(2).getInt64();
  if (!q.getColumn(3).isNull()) i.sentById = q.getColumn(3).getInt64();
  i.sentByName = q.getColumn(4).getString();
  i.email = q.getColumn(5).getString();
  i.status = q.getColumn(6).getString();
  i.expiresAt = q.getColumn(7).getInt64();
  i.createdAt = q.getColumn(8).getString();
  return i;
}

// Tied by position to kConnectionSelect, where created_by at index 4 may be null once that user is
// deleted.
Connection readConnection(SQLite::Statement& q) {
  Connection c;
  c.id = q.getColumn(0).getInt64();
  c.uuid = q.getColumn(1).getString();
  c.enterpriseAId = q.getColumn(2).getInt64();
  c.enterpriseBId = q.getColumn(3).getInt64();
  if (!q.getColumn(4).isNull()) c.createdById = q.getColumn(4).getInt64();
  c.createdByName = q.getColumn(5).getString();
  c.createdAt = q.getColumn(6).getString();
  return c;
}

}  // namespace

// Expires the old invitation and inserts the new one in one transaction, then reads the row back.
// If a pending invitation to the address is still running, the unique index on pending rows makes
// the insert throw before the commit.
ConnectionInvite ConnectionRepository::createInvite(std::int64_t senderEnterpriseId, std::int64_t sentBy,
                                                    const std::string& email, std::int64_t lifetimeSeconds) {
  const auto now = nowTimestamp();
  Transaction transaction(db_);
  // An overdue row still counts as pending in the unique index until its status changes, so it
  // would block the insert below. The email column compares without regard to ASCII case.
  auto stale = db_.prepare("UPDATE enterprise_connection_invites SET status = 'expired', updated_at = ? "
                          "WHERE sender_enterprise_id = ? AND email = ? AND status = 'pending' AND expires_at <= ?");
  stale->bind(1, now);
  stale->bind(2, senderEnterpriseId);
  stale->bind(3, email);
  stale->bind(4, nowEpochSeconds());
  stale->exec();
  const auto uuid = security::randomUuidV4();
  auto q = db_.prepare("INSERT INTO enterprise_connection_invites (uuid, sender_enterprise_id, sent_by, email, "
                      "expires_at, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
  q->bind(1, uuid);
  q->bind(2, senderEnterpriseId);
  q->bind(3, sentBy);
  q->bind(4, email);
  // Expiry is kept in epoch seconds, unlike the text timestamps. Sent at 1000 with a lifetime of
  // 600, the invitation is usable through 1599 and expired at 1600.
  q->bind(5, nowEpochSeconds() + lifetimeSeconds);
  q->bind(6, now);
  q->bind(7, now);
  q->exec();
  transaction.commit();
  // Reading back fills in what the insert did not hold: the id, the default status and the
  // sender's name.
  return *findInvite(uuid);
}

std::optional<ConnectionInvite> ConnectionRepository::findInvite(const std::string& uuid) {
  auto q = db_.prepare(std::string(kInviteSelect) + "WHERE i.uuid = ? COLLATE NOCASE");
  q->bind(1, uuid);
  if (!q->executeStep()) return std::nullopt;
  return readInvite(*q);
}

// One step is enough, because the schema allows a single pending row per sender and address. The
// strict comparison on expires_at complements the <= in createInvite, so no moment falls into
// both.
std::optional<ConnectionInvite> ConnectionRepository::usableInviteFrom(std::int64_t senderEnterpriseId,
                                                                       const std::string& email, std::int64_t now) {
  auto q = db_.prepare(std::string(kInviteSelect) +
                                     "WHERE i.sender_enterprise_id = ? AND i.email = ? AND i.status = 'pending' "
                                     "AND i.expires_at > ?");
  q->bind(1, senderEnterpriseId);
  q->bind(2, email);
  q->bind(3, now);
  if (!q->executeStep()) return std::nullopt;
  return readInvite(*q);
}

// The inner join to enterprises drops invitations whose sender is soft-deleted; those rows still
// exist, so no cascade has removed them.
std::vector<ConnectionInvite> ConnectionRepository::invitesReceived(const std::string& email, std::int64_t now) {
  auto q = db_.prepare(std::string(kInviteSelect) +
                                     "JOIN enterprises e ON e.id = i.sender_enterprise_id AND e.deleted_at IS NULL "
                                     "WHERE i.email = ? AND i.status = 'pending' AND i.expires_at > ? ORDER BY i.id DESC");
  q->bind(1, email);
  q->bind(2, now);
  std::vector<ConnectionInvite> out;
  while (q->executeStep()) out.push_back(readInvite(*q));
  return out;
}

std::vector<ConnectionInvite> ConnectionRepository::invitesSent(std::int64_t enterpriseId) {
  auto q = db_.prepare(std::string(kInviteSelect) +
                                     "WHERE i.sender_enterprise_id = ? AND i.status = 'pending' ORDER BY i.id DESC");
  q->bind(1, enterpriseId);
  std::vector<ConnectionInvite> out;
  while (q->executeStep()) out.push_back(readInvite(*q));
  return out;
}

// The status test inside the UPDATE lets one caller win: if two try to close the same invitation,
// the first changes one row and the second none. The new status must be one the table's CHECK
// accepts, or the update throws.
bool ConnectionRepository::closeInvite(std::int64_t id, const std::string& status) {
  auto q = db_.prepare("UPDATE enterprise_connection_invites SET status = ?, updated_at = ? WHERE id = ? AND status = 'pending'");
  q->bind(1, status);
  q->bind(2, nowTimestamp());
  q->bind(3, id);
  return q->exec() == 1;
}

// Throws if the pair is already connected, or if both ids are equal, through the table's UNIQUE
// and CHECK constraints. Use findBetween first to tell an existing connection apart.
Connection ConnectionRepository::connect(std::int64_t firstEnterpriseId, std::int64_t secondEnterpriseId,
                                         std::int64_t createdBy) {
  const auto now = nowTimestamp();
  const auto uuid = security::randomUuidV4();
  auto q = db_.prepare("INSERT INTO enterprise_connections (uuid, enterprise_a_id, enterprise_b_id, created_by, "
                      "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)");
  q->bind(1, uuid);
  // The schema demands a lower first id, so connect(9, 4) and connect(4, 9) both store 4 and 9 and
  // collide as the same pair.
  q->bind(2, std::min(firstEnterpriseId, secondEnterpriseId));
  q->bind(3, std::max(firstEnterpriseId, secondEnterpriseId));
  q->bind(4, createdBy);
  q->bind(5, now);
  q->bind(6, now);
  q->exec();
  return *findConnection(uuid);
}

std::optional<Connection> ConnectionRepository::findConnection(const std::string& uuid) {
  auto q = db_.prepare(std::string(kConnectionSelect) + "WHERE c.uuid = ? COLLATE NOCASE");
  q->bind(1, uuid);
  if (!q->executeStep()) return std::nullopt;
  return readConnection(*q);
}

// Orders the ids as connect does, so the arguments may come in either order.
std::optional<Connection> ConnectionRepository::findBetween(std::int64_t firstEnterpriseId,
                                                            std::int64_t secondEnterpriseId) {
  auto q = db_.prepare(std::string(kConnectionSelect) + "WHERE c.enterprise_a_id = ? AND c.enterprise_b_id = ?");
  q->bind(1, std::min(firstEnterpriseId, secondEnterpriseId));
  q->bind(2, std::max(firstEnterpriseId, secondEnterpriseId));
  if (!q->executeStep()) return std::nullopt;
  return readConnection(*q);
}

// The CASE picks the partner: for enterprise 4, the pair (4, 9) gives 9 and (2, 4) gives 2. The
// numbered parameter ?1 is bound once for all its uses.
std::vector<Connection> ConnectionRepository::connectionsOf(std::int64_t enterpriseId) {
  auto q = db_.prepare(std::string(kConnectionSelect) +
                                     "JOIN enterprises p ON p.id = CASE WHEN c.enterprise_a_id = ?1 THEN c.enterprise_b_id "
                                     "ELSE c.enterprise_a_id END AND p.deleted_at IS NULL "
                                     "WHERE c.enterprise_a_id = ?1 OR c.enterprise_b_id = ?1 ORDER BY c.id DESC");
  q->bind(1, enterpriseId);
  std::vector<Connection> out;
  while (q->executeStep()) out.push_back(readConnection(*q));
  return out;
}

// The foreign key cascade deletes the connection's sharing rows as well, so read sharedUsers
// beforehand if they are still needed. An unknown id changes nothing.
void ConnectionRepository::remove(std::int64_t connectionId) {
  auto q = db_.prepare("DELETE FROM enterprise_connections WHERE id = ?");
  q->bind(1, connectionId);
  q->exec();
}

// Returns the shares of both sides together; enterpriseId tells them apart. The user id settles
// the order of equal names.
std::vector<SharedUser> ConnectionRepository::sharedUsers(std::int64_t connectionId) {
  auto q = db_.prepare("SELECT s.user_id, s.enterprise_id, u.name, u.email, u.profile_photo_path "
                      "FROM enterprise_connection_users s JOIN users u ON u.id = s.user_id "
                      "WHERE s.connection_id = ? ORDER BY u.name, u.id");
  q->bind(1, connectionId);
  std::vector<SharedUser> out;
  while (q->executeStep()) {
    out.push_back({q->getColumn(0).getInt64(), q->getColumn(1).getInt64(), q->getColumn(2).getString(),
                   q->getColumn(3).getString(), q->getColumn(4).getString()});
  }
  return out;
}

std::int64_t ConnectionRepository::sharedCount(std::int64_t connectionId) {
  auto q = db_.prepare("SELECT COUNT(*) FROM enterprise_connection_users WHERE connection_id = ?");
  q->bind(1, connectionId);
  // COUNT yields a row even when nothing matches, so the step's result needs no test.
  q->executeStep();
  return q->getColumn(0).getInt64();
}

// The key is the connection and the user, without the side. If one side already shares a user, the
// other side's call returns false and the stored side stays. Other violations, such as an unknown
// connection, still throw.
bool ConnectionRepository::share(std::int64_t connectionId, std::int64_t enterpriseId, std::int64_t userId) {
  auto q = db_.prepare("INSERT INTO enterprise_connection_users (connection_id, enterprise_id, user_id, created_at) "
                      "VALUES (?, ?, ?, ?) ON CONFLICT (connection_id, user_id) DO NOTHING");
  q->bind(1, connectionId);
  q->bind(2, enterpriseId);
  q->bind(3, userId);
  q->bind(4, nowTimestamp());
  return q->exec() == 1;
}

// Matching the enterprise as well keeps one side from withdrawing a share the other side made.
bool ConnectionRepository::unshare(std::int64_t connectionId, std::int64_t enterpriseId, std::int64_t userId) {
  auto q = db_.prepare("DELETE FROM enterprise_connection_users WHERE connection_id = ? AND enterprise_id = ? AND user_id = ?");
  q->bind(1, connectionId);
  q->bind(2, enterpriseId);
  q->bind(3, userId);
  return q->exec() == 1;
}

// Rows of `enterprise_connection_users` whose connection joins the sharing side `s.enterprise_id`
// to the host bound as ?1.
constexpr const char* kSharedIntoHost =
    "FROM enterprise_connection_users s JOIN enterprise_connections c ON c.id = s.connection_id "
    "AND s.enterprise_id <> ?1 AND (c.enterprise_a_id = ?1 OR c.enterprise_b_id = ?1) ";

// The host is ?1 as kSharedIntoHost expects, so the bind order differs from the parameter order.
// Rows shared by the host itself are left out by the fragment.
bool ConnectionRepository::shares(std::int64_t sharingEnterpriseId, std::int64_t hostEnterpriseId, std::int64_t userId) {
  auto q = db_.prepare(std::string("SELECT 1 ") + kSharedIntoHost + "WHERE s.user_id = ?2 AND s.enterprise_id = ?3 LIMIT 1");
  q->bind(1, hostEnterpriseId);
  q->bind(2, userId);
  q->bind(3, sharingEnterpriseId);
  return q->executeStep();
}

// No DISTINCT is needed: a pair of enterprises has one connection, and a user appears once in it.
std::vector<std::int64_t> ConnectionRepository::sidesSharing(std::int64_t hostEnterpriseId, std::int64_t userId) {
  auto q = db_.prepare(std::string("SELECT s.enterprise_id ") + kSharedIntoHost + "WHERE s.user_id = ?2 ORDER BY s.enterprise_id");
  q->bind(1, hostEnterpriseId);
  q->bind(2, userId);
  std::vector<std::int64_t> out;
  while (q->executeStep()) out.push_back(q->getColumn(0).getInt64());
  return out;
}

// Looks from the sharing side, so ?1 is the sharer here and the CASE yields the host: for sharer 4
// on the pair (4, 9), that is 9.
std::vector<std::int64_t> ConnectionRepository::hostsSharedWith(std::int64_t sharingEnterpriseId, std::int64_t userId) {
  auto q = db_.prepare(
      "SELECT CASE WHEN c.enterprise_a_id = ?1 THEN c.enterprise_b_id ELSE c.enterprise_a_id END AS host "
      "FROM enterprise_connection_users s JOIN enterprise_connections c ON c.id = s.connection_id "
      "WHERE s.user_id = ?2 AND s.enterprise_id = ?1 ORDER BY host");
  q->bind(1, sharingEnterpriseId);
  q->bind(2, userId);
  std::vector<std::int64_t> out;
  while (q->executeStep()) out.push_back(q->getColumn(0).getInt64());
  return out;
}

// A user shared by two partners appears twice, once for each side, and the enterprise id fixes the
// order of those entries.
std::vector<SharedUser> ConnectionRepository::sharedInto(std::int64_t hostEnterpriseId) {
  auto q = db_.prepare(std::string("SELECT s.user_id, s.enterprise_id, u.name, u.email, u.profile_photo_path ") +
                       kSharedIntoHost + "JOIN users u ON u.id = s.user_id ORDER BY u.name, u.id, s.enterprise_id");
  q->bind(1, hostEnterpriseId);
  std::vector<SharedUser> out;
  while (q->executeStep()) {
    out.push_back({q->getColumn(0).getInt64(), q->getColumn(1).getInt64(), q->getColumn(2).getString(),
                   q->getColumn(3).getString(), q->getColumn(4).getString()});
  }
  return out;
}

}  // namespace zibo::store
