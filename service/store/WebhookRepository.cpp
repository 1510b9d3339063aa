/*
 * Reads and writes the chat_webhooks table, one prepared statement per step. The lookups and the
 * managed list share one SELECT that joins the chat, and one reader that turns its row into a
 * ChatWebhook, so a result carries the channel's name and enterprise too. Creation inserts first
 * and then reads the row back through the lookup by chat. The updates and the delete go by id and
 * do not tell the caller whether a row matched.
 */
#include "store/WebhookRepository.h"

#include "security/Random.h"
#include "store/Clock.h"

namespace zibo::store {

namespace {

// readWebhook takes these columns by position, so a change of order here needs the same change
// there. The text ends in a space because callers append a WHERE or another JOIN to it. The inner
// join leaves out a webhook whose chat row does not exist.
constexpr const char* kSelectWebhooks =
    "SELECT w.id, w.uuid, w.chat_id, w.name, w.active, w.token_hint, w.last_used_at, w.created_at, w.updated_at, "
    "c.name, c.enterprise_id FROM chat_webhooks w JOIN chats c ON c.id = w.chat_id ";

// The statement must already stand on a row; the callers check executeStep first.
ChatWebhook readWebhook(SQLite::Statement& q) {
  ChatWebhook w;
  w.id = q.getColumn(0).getInt64();
  w.uuid = q.getColumn(1).getString();
  w.chatId = q.getColumn(2).getInt64();
  // Null is tested first so that a webhook without a name stays nullopt and is not mixed up with
  // an empty name.
  if (!q.getColumn(3).isNull()) w.name = q.getColumn(3).getString();
  w.active = q.getColumn(4).getInt() != 0;
  w.tokenHint = q.getColumn(5).getString();
  if (!q.getColumn(6).isNull()) w.lastUsedAt = q.getColumn(6).getString();
  w.createdAt = q.getColumn(7).getString();
  w.updatedAt = q.getColumn(8).getString();
  w.chatName = q.getColumn(9).getString();
  w.enterpriseId = q.getColumn(10).getInt64();
  return w;
}

}  // namespace

std::optional<ChatWebhook> WebhookRepository::findByChat(std::int64_t chatId) {
  auto q = db_.prepare(std::string(kSelectWebhooks) + "WHERE w.chat_id = ?");
  q->bind(1, chatId);
  if (!q->executeStep()) return std::nullopt;
  return readWebhook(*q);
}

std::optional<ChatWebhook> WebhookRepository::findByTokenHash(const std::string& tokenHash) {
  auto q = db_.prepare(std::string(kSelectWebhooks) + "WHERE w.token_hash = ?");
  q->bind(1, tokenHash);
  if (!q->executeStep()) return std::nullopt;
  return readWebhook(*q);
}

std::optional<ChatWebhook> WebhookRepository::create(const NewWebhook& webhook) {
  const auto now = nowTimestamp();
  // The conflict clause lets the database settle two creations for the same chat: the later one
  // changes no row instead of failing. It needs a unique index on chat_id. The active column is
  // not listed, so it takes the table's default.
  auto q = db_.prepare("INSERT INTO chat_webhooks (uuid, chat_id, name, token_hash, token_hint, created_by, created_at, "
                      "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (chat_id) DO NOTHING");
  q->bind(1, security::randomUuidV4());
  q->bind(2, webhook.chatId);
  // An index bound without a value stores NULL.
  if (webhook.name) q->bind(3, *webhook.name);
  else q->bind(3);
  q->bind(4, webhook.tokenHash);
  q->bind(5, webhook.tokenHint);
  q->bind(6, webhook.createdBy);
  q->bind(7, now);
  q->bind(8, now);
  // exec returns the number of changed rows, so 0 means the chat had a webhook and the existing
  // one is left as it was.
  if (q->exec() == 0) return std::nullopt;
  return findByChat(webhook.chatId);
}

void WebhookRepository::setActive(std::int64_t id, bool active) {
  auto q = db_.prepare("UPDATE chat_webhooks SET active = ?, updated_at = ? WHERE id = ?");
  q->bind(1, active ? 1 : 0);
  q->bind(2, nowTimestamp());
  q->bind(3, id);
  q->exec();
}

void WebhookRepository::setName(std::int64_t id, const std::optional<std::string>& name) {
  auto q = db_.prepare("UPDATE chat_webhooks SET name = ?, updated_at = ? WHERE id = ?");
  if (name) q->bind(1, *name);
  else q->bind(1);
  q->bind(2, nowTimestamp());
  q->bind(3, id);
  q->exec();
}

void WebhookRepository::replaceToken(std::int64_t id, const std::string& tokenHash, const std::string& tokenHint) {
  auto q = db_.prepare("UPDATE chat_webhooks SET token_hash = ?, token_hint = ?, updated_at = ? WHERE id = ?");
  q->bind(1, tokenHash);
  q->bind(2, tokenHint);
  q->bind(3, nowTimestamp());
  q->bind(4, id);
  q->exec();
}

// Leaves updated_at alone, so that time tells of edits and not of use.
void WebhookRepository::markUsed(std::int64_t id) {
  auto q = db_.prepare("UPDATE chat_webhooks SET last_used_at = ? WHERE id = ?");
  q->bind(1, nowTimestamp());
  q->bind(2, id);
  q->exec();
}

void WebhookRepository::remove(std::int64_t id) {
  auto q = db_.prepare("DELETE FROM chat_webhooks WHERE id = ?");
  q->bind(1, id);
  q->exec();
}

// The left join keeps channels the viewer is not in, with p all null. An owner or admin row passes
// whatever the flag says. With the flag set, a public channel passes without a row and another one
// needs a row of some role. A plain participant of a public channel thus gets its webhook when
// privileged and not otherwise. The id settles the order of equal names.
std::vector<ChatWebhook> WebhookRepository::managedBy(std::int64_t viewerId, std::int64_t enterpriseId,
                                                      bool privileged) {
  auto q = db_.prepare(std::string(kSelectWebhooks) +
                          "LEFT JOIN chat_participants p ON p.chat_id = c.id AND p.user_id = :viewer "
                          "WHERE c.enterprise_id = :enterprise AND c.kind = 'channel' AND "
                          "(p.role IN ('owner', 'admin') OR (:privileged = 1 AND (c.visibility = 'public' "
                          "OR p.user_id IS NOT NULL))) ORDER BY c.name COLLATE NOCASE, w.id");
  q->bind(":viewer", viewerId);
  q->bind(":enterprise", enterpriseId);
  q->bind(":privileged", privileged ? 1 : 0);
  std::vector<ChatWebhook> out;
  while (q->executeStep()) out.push_back(readWebhook(*q));
  return out;
}

}  // namespace zibo::store
