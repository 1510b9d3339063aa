/*
 * Stores and queries the rows of the notifications table. Single entries are reached by id and
 * owner together, while lists, counts and bulk updates share scopeFilter, which writes the
 * conditions, and bindScope, which fills them in the same order. The read and archived states are
 * nullable timestamps in the table and come out as booleans.
 */
#include "store/NotificationRepository.h"

#include "security/Random.h"
#include "store/Clock.h"

namespace zibo::store {

namespace {

// readNotification picks columns by position, so this order and the indexes there must change
// together. The two IS NOT NULL expressions yield 0 or 1.
constexpr const char* kColumns =
    "id, uuid, user_id, enterprise_id, notification_type, context, chat_id, environment_id, is_invite, "
    "verified_at IS NOT NULL, archived_at IS NOT NULL, created_at";

std::optional<std::int64_t> optionalId(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getInt64();
}

Notification readNotification(SQLite::Statement& q) {
  Notification n;
  n.id = q.getColumn(0).getInt64();
  n.uuid = q.getColumn(1).getString();
  n.userId = q.getColumn(2).getInt64();
  n.enterpriseId = optionalId(q.getColumn(3));
  n.type = q.getColumn(4).getString();
  // Text that does not parse, or is not an object, becomes an empty object.
  auto context = nlohmann::json::parse(q.getColumn(5).getString(), nullptr, false);
  n.context = context.is_object() ? std::move(context) : nlohmann::json::object();
  n.chatId = optionalId(q.getColumn(6));
  n.environmentId = optionalId(q.getColumn(7));
  n.isInvite = q.getColumn(8).getInt() != 0;
  n.verified = q.getColumn(9).getInt() != 0;
  n.archived = q.getColumn(10).getInt() != 0;
  n.createdAt = q.getColumn(11).getString();
  return n;
}

// The WHERE clause of a scope; its parameters are bound by bindScope from `first` on.
std::string scopeFilter(const NotificationScope& scope) {
  std::string where = "user_id = ?";
  // The OR needs its parentheses: AND binds tighter, so without them entries of no enterprise
  // would match whoever owns them.
  if (scope.enterpriseId) where += " AND (enterprise_id = ? OR enterprise_id IS NULL)";
  if (scope.box == NotificationBox::Inbox) where += " AND archived_at IS NULL";
  if (scope.box == NotificationBox::Archived) where += " AND archived_at IS NOT NULL";
  return where;
}

// Returns the next free parameter index, where the caller goes on binding: starting from 1 it is 3
// with an enterprise and 2 without. The box adds no parameter.
int bindScope(SQLite::Statement& q, const NotificationScope& scope, int first = 1) {
  int index = first;
  q.bind(index++, scope.userId);
  if (scope.enterpriseId) q.bind(index++, *scope.enterpriseId);
  return index;
}

}  // namespace

Notification NotificationRepository::create(const NewNotification& notification) {
  const auto now = nowTimestamp();
  auto q = db_.prepare("INSERT INTO notifications (uuid, user_id, enterprise_id, notification_type, context, chat_id, "
                      "environment_id, is_invite, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  q->bind(1, security::randomUuidV4());
  q->bind(2, notification.userId);
  if (notification.enterpriseId) q->bind(3, *notification.enterpriseId); else q->bind(3);
  q->bind(4, notification.type);
  q->bind(5, notification.context.dump());
  if (notification.chatId) q->bind(6, *notification.chatId); else q->bind(6);
  if (notification.environmentId) q->bind(7, *notification.environmentId); else q->bind(7);
  q->bind(8, notification.isInvite ? 1 : 0);
  q->bind(9, now);
  q->bind(10, now);
  q->exec();
  // The dereference relies on finding the row just inserted under the same owner. The row id is
  // that of the connection's last insert, so no other insert may come in between.
  return *findOwned(db_.sql().getLastInsertRowid(), notification.userId);
}

std::optional<Notification> NotificationRepository::findOwned(std::int64_t id, std::int64_t userId) {
  auto q = db_.prepare(std::string("SELECT ") + kColumns + " FROM notifications WHERE id = ? AND user_id = ?");
  q->bind(1, id);
  q->bind(2, userId);
  if (!q->executeStep()) return std::nullopt;
  return readNotification(*q);
}

std::vector<Notification> NotificationRepository::list(const NotificationScope& scope, std::int64_t offset,
                                                       std::int64_t limit) {
  // Entries with the same creation time are ordered by id, so pages cut by offset have a fixed
  // order.
  auto q = db_.prepare(std::string("SELECT ") + kColumns + " FROM notifications WHERE " +
                                     scopeFilter(scope) + " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
  auto next = bindScope(*q, scope);
  q->bind(next, limit);
  q->bind(next + 1, offset);
  std::vector<Notification> out;
  while (q->executeStep()) out.push_back(readNotification(*q));
  return out;
}

std::int64_t NotificationRepository::count(const NotificationScope& scope) {
  auto q = db_.prepare("SELECT COUNT(*) FROM notifications WHERE " + scopeFilter(scope));
  bindScope(*q, scope);
  q->executeStep();
  return q->getColumn(0).getInt64();
}

std::int64_t NotificationRepository::countUnread(const NotificationScope& scope) {
  auto q = db_.prepare("SELECT COUNT(*) FROM notifications WHERE " + scopeFilter(scope) + " AND verified_at IS NULL");
  bindScope(*q, scope);
  q->executeStep();
  return q->getColumn(0).getInt64();
}

bool NotificationRepository::markVerified(std::int64_t id, std::int64_t userId) {
  // COALESCE keeps the time of the first reading when the entry is marked again. The row is still
  // updated, so a repeat returns true as well.
  auto q = db_.prepare("UPDATE notifications SET verified_at = COALESCE(verified_at, ?1), updated_at = ?1 "
                      "WHERE id = ?2 AND user_id = ?3");
  q->bind(1, nowTimestamp());
  q->bind(2, id);
  q->bind(3, userId);
  return q->exec() > 0;
}

bool NotificationRepository::setArchived(std::int64_t id, std::int64_t userId, bool archived) {
  // Archiving twice keeps the first archive time; un-archiving clears it. The result tells whether
  // the user has such an entry, not whether its state changed.
  auto q = db_.prepare(archived ? "UPDATE notifications SET archived_at = COALESCE(archived_at, ?1), updated_at = ?1 "
                                 "WHERE id = ?2 AND user_id = ?3"
                               : "UPDATE notifications SET archived_at = NULL, updated_at = ?1 "
                                 "WHERE id = ?2 AND user_id = ?3");
  q->bind(1, nowTimestamp());
  q->bind(2, id);
  q->bind(3, userId);
  return q->exec() > 0;
}

std::int64_t NotificationRepository::verifyAll(const NotificationScope& scope) {
  // SQLite numbers a plain ? one above the highest so far, so after ?1 the scope's parameters
  // start at 2. Entries already read are left out, which keeps their times and limits the count to
  // real changes.
  auto q = db_.prepare("UPDATE notifications SET verified_at = ?1, updated_at = ?1 WHERE " +
                                     scopeFilter(scope) + " AND verified_at IS NULL");
  q->bind(1, nowTimestamp());
  bindScope(*q, scope, 2);
  return q->exec();
}

std::int64_t NotificationRepository::setAllArchived(const NotificationScope& scope, bool archived) {
  auto all = scope;
  // The scope's own box is overridden: archiving takes the inbox and un-archiving the archive, so
  // entries already in the wanted state are neither touched nor counted.
  all.box = archived ? NotificationBox::Inbox : NotificationBox::Archived;
  auto q = db_.prepare(std::string("UPDATE notifications SET archived_at = ") + (archived ? "?1" : "NULL") +
                                     ", updated_at = ?1 WHERE " + scopeFilter(all));
  q->bind(1, nowTimestamp());
  bindScope(*q, all, 2);
  return q->exec();
}

}  // namespace zibo::store
