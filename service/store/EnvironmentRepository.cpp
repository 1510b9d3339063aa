/*
 * Stores environments, their pipelines, members and field visibility, and answers which
 * environments a viewer may read. Environment rows are read by position from one fixed column
 * list, with any joined columns after it. Role changes and removals go through checks that keep at
 * least one owner, made in the same transaction as the write. Ownership counts join the
 * enterprise's member table where a person must still belong to the enterprise to count. Edits to
 * an environment or its field visibility also refresh its updated_at.
 */
#include "store/EnvironmentRepository.h"

#include "security/Random.h"
#include "store/Clock.h"
#include "store/PersonColour.h"
#include "store/Transaction.h"

namespace zibo::store {

// A query that embeds this condition must alias environments as "e", left join the viewer's
// environment_users row as "u" and bind :privileged. A private environment is then readable with
// :privileged at 1 or with any membership row, whatever its role; a deleted one is not readable
// even with privilege.
const char* const kViewerReadsEnvironment =
    "(e.deleted_at IS NULL AND (:privileged = 1 OR e.permission = 'public' OR u.user_id IS NOT NULL))";

namespace {

// readEnvironment picks these up by number, so the order here and there must change together.
constexpr const char* kColumns =
    "e.id, e.uuid, e.enterprise_id, e.name, e.photo, e.color, e.permission, e.only_member, e.user_id, "
    "e.created_at, e.updated_at, e.deleted_at";
// The environment takes columns 0 to 11; whatever a query appends starts at 12.
constexpr int kColumnCount = 12;

// Needs a statement standing on a row. The user id and the deletion time may be NULL and then stay
// empty in the struct, so an unknown user is not mistaken for id 0.
Environment readEnvironment(SQLite::Statement& q) {
  Environment e;
  e.id = q.getColumn(0).getInt64();
  e.uuid = q.getColumn(1).getString();
  e.enterpriseId = q.getColumn(2).getInt64();
  e.name = q.getColumn(3).getString();
  e.photo = q.getColumn(4).getString();
  e.color = q.getColumn(5).getString();
  e.permission = q.getColumn(6).getString();
  e.onlyMember = q.getColumn(7).getInt() != 0;
  if (!q.getColumn(8).isNull()) e.userId = q.getColumn(8).getInt64();
  e.createdAt = q.getColumn(9).getString();
  e.updatedAt = q.getColumn(10).getString();
  if (!q.getColumn(11).isNull()) e.deletedAt = q.getColumn(11).getString();
  return e;
}

// Keeps NULL, a preference that was not set, distinct from an empty string.
std::optional<std::string> optionalText(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getString();
}

// Four membership columns from `first`: user id, role and the two preferences.
EnvironmentMembership readMembership(SQLite::Statement& q, int first) {
  // With `first` at 12 this reads the user id from 12, the role from 13 and the preferences from
  // 14 and 15. Queries must select the four in that order.
  return {q.getColumn(first).getInt64(), q.getColumn(first + 1).getString(), optionalText(q.getColumn(first + 2)),
          optionalText(q.getColumn(first + 3))};
}

// "%" and "_" as themselves in a LIKE pattern with ESCAPE '\'.
std::string likeContaining(const std::string& text) {
  // The text "5%_a" becomes "%5\%\_a%", which finds that literal text anywhere in a name. Without
  // the backslashes the inner "%" would match any run of characters and "_" any single one.
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('%');
  return out;
}

}  // namespace

// An environment starts with its pipelines, one view row and its creator as owner. All of it is
// written in one transaction, so a failure part way does not commit an environment lacking some of
// them.
Environment EnvironmentRepository::create(const NewEnvironment& fresh) {
  const auto now = nowTimestamp();
  Transaction transaction(db_);
  auto q = db_.prepare("INSERT INTO environments (uuid, enterprise_id, name, photo, color, permission, user_id, "
                      "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  q->bind(1, security::randomUuidV4());
  q->bind(2, fresh.enterpriseId);
  q->bind(3, fresh.name);
  q->bind(4, fresh.photo);
  q->bind(5, fresh.color);
  q->bind(6, fresh.permission);
  q->bind(7, fresh.creatorId);
  q->bind(8, now);
  q->bind(9, now);
  q->exec();
  // Taken at once, since each pipeline insert below changes the connection's last row id.
  const auto id = db_.sql().getLastInsertRowid();

  auto pipeline = db_.prepare("INSERT INTO pipelines (uuid, environment_id, name, color, photo, sort, created_at, "
                             "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  // Stages are numbered from 0 in the order given, so three stages get 0, 1 and 2, and pipelinesOf
  // returns them in that order.
  std::int64_t sort = 0;
  for (const auto& stage : fresh.pipelines) {
    // One compiled statement serves all stages. SQLite refuses new bindings on a statement that
    // has run and not been reset, so this must come before the binds.
    pipeline->reset();
    pipeline->bind(1, security::randomUuidV4());
    pipeline->bind(2, id);
    pipeline->bind(3, stage.name);
    pipeline->bind(4, stage.color);
    pipeline->bind(5, stage.photo);
    pipeline->bind(6, sort++);
    pipeline->bind(7, now);
    pipeline->bind(8, now);
    pipeline->exec();
  }

  auto board = db_.prepare("INSERT INTO environment_views (environment_id, all_view_id, user_id, created_at, updated_at) "
                          "VALUES (?, 1, ?, ?, ?)");
  board->bind(1, id);
  board->bind(2, fresh.creatorId);
  board->bind(3, now);
  board->bind(4, now);
  board->exec();

  // This row, not environments.user_id, is what the role checks and owner counts look at.
  auto owner = db_.prepare("INSERT INTO environment_users (environment_id, user_id, role_environment, created_at, "
                          "updated_at) VALUES (?, ?, 'owner', ?, ?)");
  owner->bind(1, id);
  owner->bind(2, fresh.creatorId);
  owner->bind(3, now);
  owner->bind(4, now);
  owner->exec();
  transaction.commit();
  return *findById(id);
}

// Deleted environments are found too, with deletedAt set; findByUuid and the enterprise list leave
// them out.
std::optional<Environment> EnvironmentRepository::findById(std::int64_t id) {
  auto q = db_.prepare(std::string("SELECT ") + kColumns + " FROM environments e WHERE e.id = ?");
  q->bind(1, id);
  if (!q->executeStep()) return std::nullopt;
  return readEnvironment(*q);
}

std::optional<Environment> EnvironmentRepository::findByUuid(const std::string& uuid) {
  auto q = db_.prepare(std::string("SELECT ") + kColumns + " FROM environments e WHERE e.uuid = ? AND e.deleted_at IS NULL");
  q->bind(1, uuid);
  if (!q->executeStep()) return std::nullopt;
  return readEnvironment(*q);
}

std::vector<Environment> EnvironmentRepository::ofEnterprise(std::int64_t enterpriseId) {
  auto q = db_.prepare(std::string("SELECT ") + kColumns +
                      " FROM environments e WHERE e.enterprise_id = ? AND e.deleted_at IS NULL ORDER BY e.name, e.id");
  q->bind(1, enterpriseId);
  std::vector<Environment> out;
  while (q->executeStep()) out.push_back(readEnvironment(*q));
  return out;
}

// Counts the environments not soft-deleted; COUNT returns a row even for an enterprise that has
// none.
std::int64_t EnvironmentRepository::liveCount(std::int64_t enterpriseId) {
  auto q = db_.prepare("SELECT COUNT(*) FROM environments WHERE enterprise_id = ? AND deleted_at IS NULL");
  q->bind(1, enterpriseId);
  q->executeStep();
  return q->getColumn(0).getInt64();
}

// The left joins keep environments for which the viewer has no membership, star or folder, and the
// shared read condition then decides which of them remain. An empty search drops the name
// condition altogether, so there are two statement texts, each with its own set of parameters.
std::vector<ViewedEnvironment> EnvironmentRepository::readableBy(std::int64_t viewerId, std::int64_t enterpriseId,
                                                                 bool privileged, const std::string& search) {
  // One statement for the whole tree: the viewer's role, star and folder come joined.
  const std::string sql =
      std::string("SELECT ") + kColumns +
      ", u.user_id, u.role_environment, u.card_painel_size, u.annex_grid_size, f.user_id IS NOT NULL, i.folder_id "
      "FROM environments e "
      "LEFT JOIN environment_users u ON u.environment_id = e.id AND u.user_id = :viewer "
      "LEFT JOIN environment_favorites f ON f.environment_id = e.id AND f.user_id = :viewer "
      "LEFT JOIN environment_folder_items i ON i.environment_id = e.id AND i.user_id = :viewer "
      "WHERE e.enterprise_id = :enterprise AND " + kViewerReadsEnvironment +
      (search.empty() ? "" : " AND e.name LIKE :search ESCAPE '\\'") + " ORDER BY e.name COLLATE NOCASE, e.id";
  auto q = db_.prepare(sql);
  // :viewer stands in three joins, but a named parameter is one slot, so a single bind fills them
  // all.
  q->bind(":viewer", viewerId);
  q->bind(":enterprise", enterpriseId);
  q->bind(":privileged", privileged ? 1 : 0);
  // Bound only when the text contains :search, because binding a name the statement lacks throws.
  if (!search.empty()) q->bind(":search", likeContaining(search));
  std::vector<ViewedEnvironment> out;
  while (q->executeStep()) {
    ViewedEnvironment viewed;
    viewed.environment = readEnvironment(*q);
    // A NULL user id at column 12 means the left join found no membership, so `own` stays empty.
    // That happens when the viewer reads through privilege or because the environment is public.
    if (!q->getColumn(kColumnCount).isNull()) viewed.own = readMembership(*q, kColumnCount);
    // The four membership columns fill 12 to 15, which puts the star at 16 and the folder at 17.
    viewed.isFavorite = q->getColumn(kColumnCount + 4).getInt() != 0;
    if (!q->getColumn(kColumnCount + 5).isNull()) viewed.folderId = q->getColumn(kColumnCount + 5).getInt64();
    out.push_back(std::move(viewed));
  }
  return out;
}

// Only the fields present are written, each by its own statement; the transaction makes them
// appear as one change.
void EnvironmentRepository::update(std::int64_t id, const EnvironmentChanges& changes) {
  Transaction transaction(db_);
  // A column name cannot be a bound parameter, so it is joined into the text. It must therefore
  // stay one of the fixed names below, while the value is always bound.
  auto set = [&](const char* column, const std::string& value) {
    auto q = db_.prepare(std::string("UPDATE environments SET ") + column + " = ? WHERE id = ?");
    q->bind(1, value);
    q->bind(2, id);
    q->exec();
  };
  if (changes.name) set("name", *changes.name);
  if (changes.photo) set("photo", *changes.photo);
  if (changes.color) set("color", *changes.color);
  if (changes.permission) set("permission", *changes.permission);
  if (changes.onlyMember) {
    auto q = db_.prepare("UPDATE environments SET only_member = ? WHERE id = ?");
    q->bind(1, *changes.onlyMember ? 1 : 0);
    q->bind(2, id);
    q->exec();
  }
  // Runs even when no field was given, so an empty change still moves updated_at.
  touch(id);
  transaction.commit();
}

void EnvironmentRepository::softDelete(std::int64_t id) {
  // The deleted_at condition makes a second deletion a no-op, so the time of the first one is
  // kept.
  auto q = db_.prepare("UPDATE environments SET deleted_at = ?, updated_at = ? WHERE id = ? AND deleted_at IS NULL");
  const auto now = nowTimestamp();
  q->bind(1, now);
  q->bind(2, now);
  q->bind(3, id);
  q->exec();
}

// Opens no transaction of its own, so it can take part in the caller's, as in update and
// setFieldVisibility.
void EnvironmentRepository::touch(std::int64_t environmentId) {
  auto q = db_.prepare("UPDATE environments SET updated_at = ? WHERE id = ?");
  q->bind(1, nowTimestamp());
  q->bind(2, environmentId);
  q->exec();
}

std::vector<Pipeline> EnvironmentRepository::pipelinesOf(std::int64_t environmentId) {
  // Pipelines with the same sort value fall back to id order, which keeps the list stable between
  // calls.
  auto q = db_.prepare("SELECT id, uuid, environment_id, name, color, photo, sort FROM pipelines "
                      "WHERE environment_id = ? ORDER BY sort, id");
  q->bind(1, environmentId);
  std::vector<Pipeline> out;
  while (q->executeStep()) {
    out.push_back({q->getColumn(0).getInt64(), q->getColumn(1).getString(), q->getColumn(2).getInt64(),
                   q->getColumn(3).getString(), q->getColumn(4).getString(), q->getColumn(5).getString(),
                   q->getColumn(6).getInt64()});
  }
  return out;
}

std::optional<EnvironmentMembership> EnvironmentRepository::membershipOf(std::int64_t environmentId,
                                                                         std::int64_t userId) {
  // The columns follow the order readMembership expects, here starting from 0.
  auto q = db_.prepare("SELECT user_id, role_environment, card_painel_size, annex_grid_size FROM environment_users "
                      "WHERE environment_id = ? AND user_id = ?");
  q->bind(1, environmentId);
  q->bind(2, userId);
  if (!q->executeStep()) return std::nullopt;
  return readMembership(*q, 0);
}

// Empty means there is no membership row, which setRole and removeMember report as NotMember.
std::optional<std::string> EnvironmentRepository::roleOf(std::int64_t environmentId, std::int64_t userId) {
  auto membership = membershipOf(environmentId, userId);
  if (!membership) return std::nullopt;
  return membership->role;
}

// The join on enterprise_users leaves out people who have an environment row but no longer belong
// to its enterprise. Columns 0 to 3 form the membership and 4 to 7 the person's name, email, photo
// and colour.
std::vector<EnvironmentMember> EnvironmentRepository::members(std::int64_t environmentId) {
  auto q = db_.prepare("SELECT m.user_id, m.role_environment, m.card_painel_size, m.annex_grid_size, p.name, p.email, "
                      "p.profile_photo_path, " + personColourSql("p", "e.enterprise_id") +
                      " FROM environment_users m JOIN environments e ON e.id = m.environment_id "
                      "JOIN users p ON p.id = m.user_id "
                      "JOIN enterprise_users eu ON eu.enterprise_id = e.enterprise_id AND eu.user_id = m.user_id "
                      "WHERE m.environment_id = ? ORDER BY p.name COLLATE NOCASE, p.id");
  q->bind(1, environmentId);
  std::vector<EnvironmentMember> out;
  while (q->executeStep()) {
    out.push_back({readMembership(*q, 0), q->getColumn(4).getString(), q->getColumn(5).getString(),
                   q->getColumn(6).getString(), q->getColumn(7).getString()});
  }
  return out;
}

// Counts the owners who would remain without the given user, ignoring those outside the
// enterprise. With owners 5, 8 and 9, where 9 is no longer in the enterprise, leaving out 5 gives
// 1.
std::int64_t EnvironmentRepository::ownersLeft(std::int64_t environmentId, std::int64_t exceptUserId) {
  auto q = db_.prepare("SELECT COUNT(*) FROM environment_users m JOIN environments e ON e.id = m.environment_id "
                      "JOIN enterprise_users eu ON eu.enterprise_id = e.enterprise_id AND eu.user_id = m.user_id "
                      "WHERE m.environment_id = ? AND m.user_id <> ? AND m.role_environment = 'owner'");
  q->bind(1, environmentId);
  q->bind(2, exceptUserId);
  q->executeStep();
  return q->getColumn(0).getInt64();
}

MemberChange EnvironmentRepository::addMember(std::int64_t environmentId, std::int64_t userId, const std::string& role) {
  const auto now = nowTimestamp();
  auto q = db_.prepare("INSERT INTO environment_users (environment_id, user_id, role_environment, created_at, updated_at) "
                      "VALUES (?, ?, ?, ?, ?) ON CONFLICT (environment_id, user_id) DO NOTHING");
  q->bind(1, environmentId);
  q->bind(2, userId);
  q->bind(3, role);
  q->bind(4, now);
  q->bind(5, now);
  // exec() returns the number of rows changed: 1 for a new member, 0 when the conflict clause
  // skipped an existing one, whose role then stays as it was.
  return q->exec() == 1 ? MemberChange::Done : MemberChange::AlreadyMember;
}

// The current role, the owner count and the update share one transaction, so the check still holds
// when the write happens. Early returns have written nothing and skip the commit.
MemberChange EnvironmentRepository::setRole(std::int64_t environmentId, std::int64_t userId, const std::string& role) {
  Transaction transaction(db_);
  auto current = roleOf(environmentId, userId);
  if (!current) return MemberChange::NotMember;
  // Only taking ownership away needs the count. For a sole owner, "owner" to "owner" passes, while
  // any other role finds 0 owners left and gives LastOwner.
  if (*current == "owner" && role != "owner" && ownersLeft(environmentId, userId) == 0) return MemberChange::LastOwner;
  auto q = db_.prepare("UPDATE environment_users SET role_environment = ?, updated_at = ? WHERE environment_id = ? AND user_id = ?");
  q->bind(1, role);
  q->bind(2, nowTimestamp());
  q->bind(3, environmentId);
  q->bind(4, userId);
  q->exec();
  transaction.commit();
  return MemberChange::Done;
}

MemberChange EnvironmentRepository::removeMember(std::int64_t environmentId, std::int64_t userId) {
  Transaction transaction(db_);
  auto current = roleOf(environmentId, userId);
  if (!current) return MemberChange::NotMember;
  // A member who is not an owner can leave without the count; an owner can leave only if another
  // one remains in the enterprise.
  if (*current == "owner" && ownersLeft(environmentId, userId) == 0) return MemberChange::LastOwner;
  auto q = db_.prepare("DELETE FROM environment_users WHERE environment_id = ? AND user_id = ?");
  q->bind(1, environmentId);
  q->bind(2, userId);
  q->exec();
  transaction.commit();
  return MemberChange::Done;
}

// Returns only fields that have a stored row; a field never set is absent, and the caller has to
// supply its default.
std::vector<FieldVisibility> EnvironmentRepository::fieldVisibility(std::int64_t environmentId) {
  auto q = db_.prepare("SELECT field, view_option FROM environment_field_visibility WHERE environment_id = ? ORDER BY field");
  q->bind(1, environmentId);
  std::vector<FieldVisibility> out;
  while (q->executeStep()) out.push_back({q->getColumn(0).getString(), q->getColumn(1).getString()});
  return out;
}

void EnvironmentRepository::setFieldVisibility(std::int64_t environmentId, const std::string& field,
                                               const std::string& viewOption) {
  Transaction transaction(db_);
  // The first setting inserts a row and later ones overwrite it, so each field has one row per
  // environment. "excluded" refers to the values this insert tried to store.
  auto q = db_.prepare("INSERT INTO environment_field_visibility (environment_id, field, view_option, updated_at) "
                      "VALUES (?, ?, ?, ?) ON CONFLICT (environment_id, field) DO UPDATE SET "
                      "view_option = excluded.view_option, updated_at = excluded.updated_at");
  q->bind(1, environmentId);
  q->bind(2, field);
  q->bind(3, viewOption);
  q->bind(4, nowTimestamp());
  q->exec();
  touch(environmentId);
  transaction.commit();
}

// Makes `to` an owner of each environment in the enterprise that `from` owns, deleted ones
// included. The rows of `from` are not touched, so that user remains an owner until removed or
// given another role.
int EnvironmentRepository::transferOwnership(std::int64_t enterpriseId, std::int64_t from, std::int64_t to) {
  Transaction transaction(db_);
  const auto now = nowTimestamp();
  // Where `to` has no row one is inserted, and an existing row is raised to owner. If `from` owns
  // three and `to` is already a member of one, two rows are inserted, one is updated and the
  // result is 3. SQLite needs the WHERE clause before ON CONFLICT, or it could read that ON as
  // part of the join.
  auto q = db_.prepare("INSERT INTO environment_users (environment_id, user_id, role_environment, created_at, updated_at) "
                      "SELECT u.environment_id, ?, 'owner', ?, ? FROM environment_users u "
                      "JOIN environments e ON e.id = u.environment_id AND e.enterprise_id = ? "
                      "WHERE u.user_id = ? AND u.role_environment = 'owner' "
                      "ON CONFLICT (environment_id, user_id) DO UPDATE SET role_environment = 'owner', "
                      "updated_at = excluded.updated_at");
  q->bind(1, to);
  q->bind(2, now);
  q->bind(3, now);
  q->bind(4, enterpriseId);
  q->bind(5, from);
  const int moved = q->exec();
  transaction.commit();
  return moved;
}

// Counts the enterprise's environments in which this user is an owner and no other owner row
// exists. Owning A alone and B together with someone else gives 1, and after transferOwnership to
// another user the count for `from` is 0.
int EnvironmentRepository::soleOwnerships(std::int64_t enterpriseId, std::int64_t userId) {
  auto q = db_.prepare("SELECT COUNT(*) FROM environment_users u "
                      "JOIN environments e ON e.id = u.environment_id AND e.enterprise_id = ? "
                      "WHERE u.user_id = ? AND u.role_environment = 'owner' AND NOT EXISTS ("
                      "SELECT 1 FROM environment_users o WHERE o.environment_id = u.environment_id "
                      "AND o.user_id <> u.user_id AND o.role_environment = 'owner')");
  q->bind(1, enterpriseId);
  q->bind(2, userId);
  return q->executeStep() ? q->getColumn(0).getInt() : 0;
}

}  // namespace zibo::store
