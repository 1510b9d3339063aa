/*
 * Reads and writes enterprises and their member rows through statements cached by the shared
 * Database. Enterprise queries select one fixed column list, which a single reader turns into a
 * struct; queries needing more append their columns after it. Deletion only stamps deleted_at, so
 * ordinary lookups filter on that column while the restore lookups require it to be set. Roles are
 * stored as text and converted at the boundary. Changes that touch several tables run inside one
 * transaction.
 */
#include "store/EnterpriseRepository.h"

#include "security/Random.h"
#include "store/Clock.h"
#include "store/Transaction.h"

namespace zibo::store {

namespace {

// The order is a contract with readEnterprise, which reads by position, and the prefix obliges
// each query using the list to alias enterprises as "e".
constexpr const char* kColumns =
    "e.id, e.uuid, e.name, e.description, e.photo, e.color, e.links, e.user_id, e.created_at, e.updated_at, "
    "e.deleted_at";
// Columns 0 to 10 belong to the enterprise, so the first one a query appends is number 11. Adding
// a column means changing the list, this count and the reader together.
constexpr int kColumnCount = 11;

// Expects a statement already stepped onto a row. Only deleted_at keeps NULL apart from text: a
// live enterprise comes back with deletedAt empty.
Enterprise readEnterprise(SQLite::Statement& q) {
  Enterprise e;
  e.id = q.getColumn(0).getInt64();
  e.uuid = q.getColumn(1).getString();
  e.name = q.getColumn(2).getString();
  e.description = q.getColumn(3).getString();
  e.photo = q.getColumn(4).getString();
  e.color = q.getColumn(5).getString();
  e.links = q.getColumn(6).getString();
  e.userId = q.getColumn(7).getInt64();
  e.createdAt = q.getColumn(8).getString();
  e.updatedAt = q.getColumn(9).getString();
  if (!q.getColumn(10).isNull()) e.deletedAt = q.getColumn(10).getString();
  return e;
}

// A stored role that is none of the three known names is read as Member instead of failing the
// whole query.
Role readRole(const SQLite::Column& c) { return roleFromName(c.getString()).value_or(Role::Member); }

}  // namespace

// These names are what the role column holds, and several queries compare it with the literal
// 'owner', so changing a name means changing those queries and the stored rows too.
const char* roleName(Role role) {
  switch (role) {
    case Role::Owner: return "owner";
    case Role::Manager: return "manager";
    case Role::Member: return "member";
  }
  return "member";
}

// The match is exact and case-sensitive: "Owner" gives no role.
std::optional<Role> roleFromName(std::string_view name) {
  if (name == "owner") return Role::Owner;
  if (name == "manager") return Role::Manager;
  if (name == "member") return Role::Member;
  return std::nullopt;
}

std::optional<Enterprise> EnterpriseRepository::findById(std::int64_t id) {
  auto q = db_.prepare(std::string("SELECT ") + kColumns + " FROM enterprises e WHERE e.id = ? AND e.deleted_at IS NULL");
  q->bind(1, id);
  if (!q->executeStep()) return std::nullopt;
  return readEnterprise(*q);
}

// NOCASE lets a uuid be found whichever case its hex letters are written in.
std::optional<Enterprise> EnterpriseRepository::findByUuid(const std::string& uuid) {
  auto q = db_.prepare(std::string("SELECT ") + kColumns +
                                     " FROM enterprises e WHERE e.uuid = ? COLLATE NOCASE AND e.deleted_at IS NULL");
  q->bind(1, uuid);
  if (!q->executeStep()) return std::nullopt;
  return readEnterprise(*q);
}

Enterprise EnterpriseRepository::create(const NewEnterprise& enterprise) {
  const auto now = nowTimestamp();
  // The enterprise and its owner's membership are committed together, so no enterprise is stored
  // without an owner row.
  Transaction transaction(db_);
  auto q = db_.prepare("INSERT INTO enterprises (uuid, name, description, color, user_id, created_at, updated_at) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)");
  q->bind(1, security::randomUuidV4());
  q->bind(2, enterprise.name);
  q->bind(3, enterprise.description);
  q->bind(4, enterprise.color);
  q->bind(5, enterprise.ownerId);
  q->bind(6, now);
  q->bind(7, now);
  q->exec();
  // Read before addMember runs, because that insert would replace the connection's last row id.
  const auto id = db_.sql().getLastInsertRowid();
  addMember(id, enterprise.ownerId, Role::Owner);
  transaction.commit();
  // Reading the row back also picks up the columns the insert left to their defaults, such as
  // photo and links.
  return *findById(id);
}

// An empty result means either that the user has no row or that the enterprise is deleted;
// roleIncludingDeleted answers without that second condition.
std::optional<Membership> EnterpriseRepository::membership(std::int64_t enterpriseId, std::int64_t userId) {
  auto q = db_.prepare("SELECT m.role, m.icon_color, m.is_default FROM enterprise_users m "
                      "JOIN enterprises e ON e.id = m.enterprise_id AND e.deleted_at IS NULL "
                      "WHERE m.enterprise_id = ? AND m.user_id = ?");
  q->bind(1, enterpriseId);
  q->bind(2, userId);
  if (!q->executeStep()) return std::nullopt;
  return Membership{enterpriseId, userId, readRole(q->getColumn(0)), q->getColumn(1).getString(),
                    q->getColumn(2).getInt() != 0};
}

// Lists the enterprises in the order the user joined them, with the enterprise id settling equal
// timestamps.
std::vector<EnterpriseOfUser> EnterpriseRepository::enterprisesOf(std::int64_t userId) {
  auto q = db_.prepare(std::string("SELECT ") + kColumns +
                                     ", m.role, m.icon_color, m.is_default FROM enterprise_users m "
                                     "JOIN enterprises e ON e.id = m.enterprise_id AND e.deleted_at IS NULL "
                                     "WHERE m.user_id = ? ORDER BY m.created_at, e.id");
  q->bind(1, userId);
  std::vector<EnterpriseOfUser> out;
  while (q->executeStep()) {
    auto e = readEnterprise(*q);
    // The membership takes its copy of e.id here, before e is moved into the result below.
    Membership m{e.id, userId, readRole(q->getColumn(kColumnCount)), q->getColumn(kColumnCount + 1).getString(),
                  q->getColumn(kColumnCount + 2).getInt() != 0};
    out.push_back({std::move(e), std::move(m)});
  }
  return out;
}

std::vector<MemberOfEnterprise> EnterpriseRepository::members(std::int64_t enterpriseId) {
  // An empty icon colour is turned into NULL by NULLIF, so COALESCE falls through to the user's
  // colour: '' with a user colour of 'red' gives 'red', while 'blue' stays 'blue'.
  auto q = db_.prepare("SELECT u.id, u.name, u.email, u.profile_photo_path, m.role, COALESCE(NULLIF(m.icon_color, ''), u.color) "
                      "FROM enterprise_users m JOIN users u ON u.id = m.user_id WHERE m.enterprise_id = ? ORDER BY u.name, u.id");
  q->bind(1, enterpriseId);
  std::vector<MemberOfEnterprise> out;
  while (q->executeStep()) {
    out.push_back({q->getColumn(0).getInt64(), q->getColumn(1).getString(), q->getColumn(2).getString(),
                   q->getColumn(3).getString(), readRole(q->getColumn(4)), q->getColumn(5).getString()});
  }
  return out;
}

// Adding someone who is already a member leaves the row as it is, including the role: a manager
// added again as member stays manager. Use setRole to change it.
void EnterpriseRepository::addMember(std::int64_t enterpriseId, std::int64_t userId, Role role) {
  const auto now = nowTimestamp();
  auto q = db_.prepare("INSERT INTO enterprise_users (enterprise_id, user_id, role, created_at, updated_at) "
                      "VALUES (?, ?, ?, ?, ?) ON CONFLICT (enterprise_id, user_id) DO NOTHING");
  q->bind(1, enterpriseId);
  q->bind(2, userId);
  q->bind(3, roleName(role));
  q->bind(4, now);
  q->bind(5, now);
  q->exec();
}

// A pair without a membership row updates nothing, and the caller is not told.
void EnterpriseRepository::setRole(std::int64_t enterpriseId, std::int64_t userId, Role role) {
  auto q = db_.prepare("UPDATE enterprise_users SET role = ?, updated_at = ? WHERE enterprise_id = ? AND user_id = ?");
  q->bind(1, roleName(role));
  q->bind(2, nowTimestamp());
  q->bind(3, enterpriseId);
  q->bind(4, userId);
  q->exec();
}

// Membership of the enterprise is undone together with what hangs on it: environment memberships,
// shares and the user's remembered enterprises. One transaction keeps a user from losing only part
// of these.
void EnterpriseRepository::removeMember(std::int64_t enterpriseId, std::int64_t userId) {
  Transaction transaction(db_);
  auto q = db_.prepare("DELETE FROM enterprise_users WHERE enterprise_id = ? AND user_id = ?");
  q->bind(1, enterpriseId);
  q->bind(2, userId);
  q->exec();
  // The subquery does not look at deleted_at, so memberships of the enterprise's deleted
  // environments go as well.
  auto env = db_.prepare("DELETE FROM environment_users WHERE user_id = ? AND environment_id IN "
                        "(SELECT id FROM environments WHERE enterprise_id = ?)");
  env->bind(1, userId);
  env->bind(2, enterpriseId);
  env->exec();
  // What this member shared with partner enterprises goes with the membership.
  auto shared = db_.prepare("DELETE FROM enterprise_connection_users WHERE enterprise_id = ? AND user_id = ?");
  shared->bind(1, enterpriseId);
  shared->bind(2, userId);
  shared->exec();
  // Each pointer is cleared only if it names this enterprise: removing from 7 a user with last 7
  // and current 9 leaves NULL and 9. The numbered ?1 is used twice but bound once.
  auto users = db_.prepare("UPDATE users SET last_enterprise_id = CASE WHEN last_enterprise_id = ?1 THEN NULL "
                          "ELSE last_enterprise_id END, current_enterprise_id = CASE WHEN current_enterprise_id = ?1 "
                          "THEN NULL ELSE current_enterprise_id END WHERE id = ?2");
  users->bind(1, enterpriseId);
  users->bind(2, userId);
  users->exec();
  transaction.commit();
}

// An absent field is bound as NULL, and COALESCE then keeps the stored value. An empty string is a
// value and does replace the text. updated_at moves even when no field is given.
void EnterpriseRepository::update(std::int64_t id, const EnterpriseChanges& c) {
  auto q = db_.prepare("UPDATE enterprises SET name = COALESCE(?, name), description = COALESCE(?, description), "
                      "links = COALESCE(?, links), updated_at = ? WHERE id = ?");
  auto bindOptional = [&q](int index, const std::optional<std::string>& value) {
    if (value) q->bind(index, *value);
    else q->bind(index);
  };
  bindOptional(1, c.name);
  bindOptional(2, c.description);
  bindOptional(3, c.links);
  q->bind(4, nowTimestamp());
  q->bind(5, id);
  q->exec();
}

namespace {
// The statement passed in must take its parameters in this order: the value, the update time, the
// id.
void setText(Database& db, const char* sql, std::int64_t id, const std::string& value) {
  auto q = db.prepare(sql);
  q->bind(1, value);
  q->bind(2, nowTimestamp());
  q->bind(3, id);
  q->exec();
}
}  // namespace

void EnterpriseRepository::setPhoto(std::int64_t id, const std::string& storedPath) {
  setText(db_, "UPDATE enterprises SET photo = ?, updated_at = ? WHERE id = ?", id, storedPath);
}

void EnterpriseRepository::setColor(std::int64_t id, const std::string& color) {
  setText(db_, "UPDATE enterprises SET color = ?, updated_at = ? WHERE id = ?", id, color);
}

void EnterpriseRepository::softDelete(std::int64_t id) {
  const auto now = nowTimestamp();
  // The plain ? is parameter 1, so the deletion time arrives as setText's value, and ?2 and ?3
  // match its other two binds.
  setText(db_, "UPDATE enterprises SET deleted_at = ?, updated_at = ?2 WHERE id = ?3", id, now);
}

void EnterpriseRepository::restore(std::int64_t id) {
  auto q = db_.prepare("UPDATE enterprises SET deleted_at = NULL, updated_at = ? WHERE id = ?");
  q->bind(1, nowTimestamp());
  q->bind(2, id);
  q->exec();
}

// Live enterprises drop out without a separate test, since comparing a NULL deleted_at is never
// true. The comparison is between timestamp texts, so `since` must have the stored format.
std::optional<Enterprise> EnterpriseRepository::findDeletedByUuid(const std::string& uuid, const std::string& since) {
  auto q = db_.prepare(std::string("SELECT ") + kColumns +
                                     " FROM enterprises e WHERE e.uuid = ? COLLATE NOCASE AND e.deleted_at >= ?");
  q->bind(1, uuid);
  q->bind(2, since);
  if (!q->executeStep()) return std::nullopt;
  return readEnterprise(*q);
}

// Works because soft deletion leaves the member rows, and with them the owner role, in place. The
// latest deletion comes first.
std::vector<Enterprise> EnterpriseRepository::deletedOwnedBy(std::int64_t userId, const std::string& since) {
  auto q = db_.prepare(std::string("SELECT ") + kColumns +
                                     " FROM enterprises e JOIN enterprise_users m ON m.enterprise_id = e.id "
                                     "WHERE m.user_id = ? AND m.role = 'owner' AND e.deleted_at >= ? "
                                     "ORDER BY e.deleted_at DESC, e.id");
  q->bind(1, userId);
  q->bind(2, since);
  std::vector<Enterprise> out;
  while (q->executeStep()) out.push_back(readEnterprise(*q));
  return out;
}

std::optional<Role> EnterpriseRepository::roleIncludingDeleted(std::int64_t enterpriseId, std::int64_t userId) {
  auto q = db_.prepare("SELECT role FROM enterprise_users WHERE enterprise_id = ? AND user_id = ?");
  q->bind(1, enterpriseId);
  q->bind(2, userId);
  if (!q->executeStep()) return std::nullopt;
  return readRole(q->getColumn(0));
}

bool EnterpriseRepository::hasMembershipIncludingDeleted(std::int64_t userId, std::int64_t exceptEnterpriseId) {
  auto q = db_.prepare("SELECT 1 FROM enterprise_users WHERE user_id = ? AND enterprise_id <> ? LIMIT 1");
  q->bind(1, userId);
  q->bind(2, exceptEnterpriseId);
  return q->executeStep();
}

std::int64_t EnterpriseRepository::ownerCount(std::int64_t enterpriseId) {
  auto q = db_.prepare("SELECT COUNT(*) FROM enterprise_users WHERE enterprise_id = ? AND role = 'owner'");
  q->bind(1, enterpriseId);
  // COUNT yields one row even when nothing matches, so the step needs no check and the result is
  // then 0.
  q->executeStep();
  return q->getColumn(0).getInt64();
}

// Storing an empty colour makes members() show the user's own colour again.
void EnterpriseRepository::setIconColor(std::int64_t enterpriseId, std::int64_t userId, const std::string& color) {
  auto q = db_.prepare("UPDATE enterprise_users SET icon_color = ?, updated_at = ? WHERE enterprise_id = ? AND user_id = ?");
  q->bind(1, color);
  q->bind(2, nowTimestamp());
  q->bind(3, enterpriseId);
  q->bind(4, userId);
  q->exec();
}

}  // namespace zibo::store
