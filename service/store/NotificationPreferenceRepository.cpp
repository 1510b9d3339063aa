/*
 * Reads and upserts the row for one user and enterprise, so no caller has to create it first. Both
 * writers use find inside their own transaction: merge to get the object it extends, toggleInApp
 * to read back what it just wrote. Each writes its own column, so saving settings leaves an
 * existing row's switch alone, and the reverse.
 */
#include "store/NotificationPreferenceRepository.h"

#include "store/Clock.h"
#include "store/Transaction.h"

namespace zibo::store {

StoredPreferences NotificationPreferenceRepository::find(std::int64_t userId, std::int64_t enterpriseId) {
  auto q = db_.prepare("SELECT settings, in_app FROM notification_preferences WHERE user_id = ? AND enterprise_id = ?");
  q->bind(1, userId);
  q->bind(2, enterpriseId);
  StoredPreferences out;
  if (!q->executeStep()) return out;
  // Parsing without exceptions turns broken text into a discarded value, which fails the object
  // check and leaves the empty default.
  auto settings = nlohmann::json::parse(q->getColumn(0).getString(), nullptr, false);
  if (settings.is_object()) out.settings = std::move(settings);
  out.inApp = q->getColumn(1).getInt() != 0;
  return out;
}

nlohmann::json NotificationPreferenceRepository::merge(std::int64_t userId, std::int64_t enterpriseId,
                                                       const nlohmann::json& fields) {
  Transaction transaction(db_);
  auto settings = find(userId, enterpriseId).settings;
  // The update is shallow: a nested object in fields replaces the stored one whole. It throws when
  // fields is not an object.
  settings.update(fields);
  auto q = db_.prepare("INSERT INTO notification_preferences (user_id, enterprise_id, settings, updated_at) "
                      "VALUES (?, ?, ?, ?) ON CONFLICT (user_id, enterprise_id) DO UPDATE SET "
                      "settings = excluded.settings, updated_at = excluded.updated_at");
  q->bind(1, userId);
  q->bind(2, enterpriseId);
  q->bind(3, settings.dump());
  q->bind(4, nowTimestamp());
  q->exec();
  transaction.commit();
  return settings;
}

bool NotificationPreferenceRepository::toggleInApp(std::int64_t userId, std::int64_t enterpriseId) {
  Transaction transaction(db_);
  // A missing row counts as on, so the first flip inserts 0; later ones turn 0 into 1 and 1 into
  // 0.
  auto q = db_.prepare("INSERT INTO notification_preferences (user_id, enterprise_id, in_app, updated_at) "
                      "VALUES (?, ?, 0, ?) ON CONFLICT (user_id, enterprise_id) DO UPDATE SET "
                      "in_app = 1 - in_app, updated_at = excluded.updated_at");
  q->bind(1, userId);
  q->bind(2, enterpriseId);
  q->bind(3, nowTimestamp());
  q->exec();
  const bool inApp = find(userId, enterpriseId).inApp;
  transaction.commit();
  return inApp;
}

}  // namespace zibo::store
