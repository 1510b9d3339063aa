/*
 * Changes a channel's row and its participants' rows, one SQL statement per call, stamping
 * updated_at on each update. The text settings all go through setColumn.
 */
#include "store/ChannelRepository.h"

#include "store/Clock.h"

namespace zibo::store {

// exceptChatId lets a channel keep its own name or change just its case. NOCASE folds ASCII
// letters only, so "É" and "é" count as different.
bool ChannelRepository::nameTaken(std::int64_t enterpriseId, const std::string& name, std::int64_t exceptChatId) {
  auto q = db_.prepare("SELECT 1 FROM chats WHERE enterprise_id = ? AND kind = 'channel' "
                      "AND name = ? COLLATE NOCASE AND id <> ? LIMIT 1");
  q->bind(1, enterpriseId);
  q->bind(2, name);
  q->bind(3, exceptChatId);
  return q->executeStep();
}

// A column name cannot be bound as a parameter, so it is joined into the SQL: pass fixed names
// from this class, never input. A missing value is stored as NULL.
void ChannelRepository::setColumn(std::int64_t chatId, const char* column, const std::optional<std::string>& value) {
  auto q = db_.prepare(std::string("UPDATE chats SET ") + column + " = ?, updated_at = ? WHERE id = ?");
  if (value) q->bind(1, *value);
  else q->bind(1);
  q->bind(2, nowTimestamp());
  q->bind(3, chatId);
  q->exec();
}

void ChannelRepository::rename(std::int64_t chatId, const std::string& name) { setColumn(chatId, "name", name); }

void ChannelRepository::describe(std::int64_t chatId, const std::optional<std::string>& description) {
  setColumn(chatId, "description", description);
}

void ChannelRepository::setVisibility(std::int64_t chatId, const std::string& visibility) {
  setColumn(chatId, "visibility", visibility);
}

// Has its own statement because setColumn binds text and this flag is a number.
void ChannelRepository::setOnlyAdminsCanPost(std::int64_t chatId, bool onlyAdmins) {
  auto q = db_.prepare("UPDATE chats SET only_admins_can_post = ?, updated_at = ? WHERE id = ?");
  q->bind(1, onlyAdmins ? 1 : 0);
  q->bind(2, nowTimestamp());
  q->bind(3, chatId);
  q->exec();
}

void ChannelRepository::setPhoto(std::int64_t chatId, const std::string& storedPath) {
  setColumn(chatId, "photo", storedPath);
}

// The result is the number of matched rows, so giving a participant the role they already have
// still returns true.
bool ChannelRepository::setRole(std::int64_t chatId, std::int64_t userId, ChatRole role) {
  auto q = db_.prepare("UPDATE chat_participants SET role = ?, updated_at = ? WHERE chat_id = ? AND user_id = ?");
  q->bind(1, chatRoleName(role));
  q->bind(2, nowTimestamp());
  q->bind(3, chatId);
  q->bind(4, userId);
  return q->exec() > 0;
}

bool ChannelRepository::removeParticipant(std::int64_t chatId, std::int64_t userId) {
  auto q = db_.prepare("DELETE FROM chat_participants WHERE chat_id = ? AND user_id = ?");
  q->bind(1, chatId);
  q->bind(2, userId);
  return q->exec() > 0;
}

}  // namespace zibo::store
