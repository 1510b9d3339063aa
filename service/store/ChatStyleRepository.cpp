/*
 * Reads and writes one JSON text per enterprise and user. Reading yields an object whatever the
 * column holds, so callers need no type check.
 */
#include "store/ChatStyleRepository.h"

#include "store/Clock.h"

namespace zibo::store {

nlohmann::json ChatStyleRepository::find(std::int64_t enterpriseId, std::int64_t userId) {
  auto q = db_.prepare("SELECT style FROM chat_styles WHERE enterprise_id = ? AND user_id = ?");
  q->bind(1, enterpriseId);
  q->bind(2, userId);
  if (!q->executeStep()) return nlohmann::json::object();
  // With exceptions turned off, malformed text parses to a discarded value, which is not an object
  // and so ends as the empty one below.
  auto style = nlohmann::json::parse(q->getColumn(0).getString(), nullptr, false);
  return style.is_object() ? style : nlohmann::json::object();
}

void ChatStyleRepository::save(std::int64_t enterpriseId, std::int64_t userId, const nlohmann::json& style) {
  // The upsert relies on a unique key over enterprise_id and user_id.
  auto q = db_.prepare("INSERT INTO chat_styles (enterprise_id, user_id, style, updated_at) VALUES (?, ?, ?, ?) "
                      "ON CONFLICT (enterprise_id, user_id) DO UPDATE SET style = excluded.style, "
                      "updated_at = excluded.updated_at");
  q->bind(1, enterpriseId);
  q->bind(2, userId);
  q->bind(3, style.dump());
  q->bind(4, nowTimestamp());
  q->exec();
}

}  // namespace zibo::store
