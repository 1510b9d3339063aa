/*
 * Stores messages to be sent later, with their files, and moves them from pending to sent or
 * failed. The methods that return messages pass a condition and a binder to select, which builds
 * the entries and attaches their files. Entries handed out by due stay pending until markSent or
 * markFailed closes them. These two and removePending act only on a row that is still pending, so
 * the first to get there wins and a later one returns false.
 */
#include "store/ScheduledMessageRepository.h"

#include "security/Random.h"
#include "store/Clock.h"
#include "store/Transaction.h"

#include <map>

namespace zibo::store {

namespace {

// The inner join leaves out entries whose author has no users row. The text ends in a space
// because select appends a further JOIN or WHERE, and readEntry counts on this column order.
constexpr const char* kSelect =
    "SELECT s.id, s.uuid, s.chat_id, s.user_id, u.name, s.text, s.parent_id, s.mentions, s.scheduled_at, s.status, "
    "s.failure_reason, s.message_id, s.created_at, s.updated_at "
    "FROM chat_scheduled_messages s JOIN users u ON u.id = s.user_id ";

// The most entries one list answers with; a person does not schedule more than this.
constexpr std::int64_t kMaxListed = 1000;

ScheduledMessage readEntry(SQLite::Statement& q) {
  ScheduledMessage m;
  m.id = q.getColumn(0).getInt64();
  m.uuid = q.getColumn(1).getString();
  m.chatId = q.getColumn(2).getInt64();
  m.authorId = q.getColumn(3).getInt64();
  m.authorName = q.getColumn(4).getString();
  m.text = q.getColumn(5).getString();
  if (!q.getColumn(6).isNull()) m.parentId = q.getColumn(6).getInt64();
  if (!q.getColumn(7).isNull()) m.mentions = nlohmann::json::parse(q.getColumn(7).getString(), nullptr, false);
  // Broken text parses to a discarded value, which becomes null here.
  if (m.mentions.is_discarded()) m.mentions = nullptr;
  m.scheduledAt = q.getColumn(8).getString();
  m.status = q.getColumn(9).getString();
  if (!q.getColumn(10).isNull()) m.failureReason = q.getColumn(10).getString();
  if (!q.getColumn(11).isNull()) m.messageId = q.getColumn(11).getInt64();
  m.createdAt = q.getColumn(12).getString();
  m.updatedAt = q.getColumn(13).getString();
  return m;
}

}  // namespace

ScheduledMessage ScheduledMessageRepository::add(const NewScheduledMessage& message) {
  const auto now = nowTimestamp();
  // The message and its file rows go in together, so due does not hand out a message with only
  // part of its files.
  Transaction transaction(db_);
  auto insert = db_.prepare("INSERT INTO chat_scheduled_messages (uuid, chat_id, user_id, text, parent_id, mentions, "
                           "scheduled_at, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert->bind(1, security::randomUuidV4());
  insert->bind(2, message.chatId);
  insert->bind(3, message.authorId);
  insert->bind(4, message.text);
  if (message.parentId) insert->bind(5, *message.parentId); else insert->bind(5);
  // Absent mentions are stored as NULL, not as the JSON text null.
  if (message.mentions.is_null()) insert->bind(6); else insert->bind(6, message.mentions.dump());
  insert->bind(7, formatTimestamp(message.scheduledAt));
  insert->bind(8, now);
  insert->bind(9, now);
  insert->exec();
  // Read before the loop, because each file insert changes the last row id.
  const auto id = db_.sql().getLastInsertRowid();
  int position = 0;
  for (const auto& file : message.files) {
    auto q = db_.prepare("INSERT INTO chat_scheduled_message_files (uuid, scheduled_message_id, role, position, path, "
                        "name, mime_type, size, duration, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q->bind(1, security::randomUuidV4());
    q->bind(2, id);
    q->bind(3, file.role);
    // Files are numbered from 0 in the order given, and select reads them back in that order.
    q->bind(4, position++);
    q->bind(5, file.path);
    q->bind(6, file.name);
    q->bind(7, file.mimeType);
    q->bind(8, file.size);
    if (file.durationSeconds) q->bind(9, *file.durationSeconds); else q->bind(9);
    q->bind(10, now);
    q->exec();
  }
  transaction.commit();
  return *find(id);
}

std::optional<ScheduledMessage> ScheduledMessageRepository::find(std::int64_t id) {
  auto found = select("WHERE s.id = ?", [&](SQLite::Statement& q) { q.bind(1, id); });
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

std::vector<ScheduledMessage> ScheduledMessageRepository::ofAuthorInChat(std::int64_t authorId, std::int64_t chatId) {
  return select("WHERE s.user_id = ? AND s.chat_id = ? ORDER BY s.scheduled_at, s.id LIMIT ?", [&](SQLite::Statement& q) {
    q.bind(1, authorId);
    q.bind(2, chatId);
    q.bind(3, kMaxListed);
  });
}

std::vector<ScheduledMessage> ScheduledMessageRepository::ofAuthorInEnterprise(std::int64_t authorId,
                                                                               std::int64_t enterpriseId) {
  // The enterprise is reached through the chat, so this fragment starts with a second join, placed
  // between the base query and its WHERE.
  return select("JOIN chats c ON c.id = s.chat_id WHERE s.user_id = ? AND c.enterprise_id = ? "
                "ORDER BY s.scheduled_at, s.id LIMIT ?",
                [&](SQLite::Statement& q) {
                  q.bind(1, authorId);
                  q.bind(2, enterpriseId);
                  q.bind(3, kMaxListed);
                });
}

// An entry scheduled for exactly now is due. scheduled_at is written by formatTimestamp, so
// comparing and sorting hold only while that form sorts in time order. Nothing is claimed here: a
// second call before the entries are marked returns them again.
std::vector<ScheduledMessage> ScheduledMessageRepository::due(std::int64_t now, std::int64_t limit) {
  return select("WHERE s.status = 'pending' AND s.scheduled_at <= ? ORDER BY s.scheduled_at, s.id LIMIT ?",
                [&](SQLite::Statement& q) {
                  q.bind(1, formatTimestamp(now));
                  q.bind(2, limit);
                });
}

std::optional<std::int64_t> ScheduledMessageRepository::nextDueAt() {
  auto q = db_.prepare("SELECT MIN(scheduled_at) FROM chat_scheduled_messages WHERE status = 'pending'");
  // MIN over no rows still yields one row, holding NULL, so the null check is what tells that
  // nothing is pending.
  if (!q->executeStep() || q->getColumn(0).isNull()) return std::nullopt;
  return parseTimestamp(q->getColumn(0).getString());
}

// False means the entry was gone or already closed; the message id is then not stored.
bool ScheduledMessageRepository::markSent(std::int64_t id, std::int64_t messageId) {
  auto q = db_.prepare("UPDATE chat_scheduled_messages SET status = 'sent', message_id = ?, updated_at = ? "
                      "WHERE id = ? AND status = 'pending'");
  q->bind(1, messageId);
  q->bind(2, nowTimestamp());
  q->bind(3, id);
  return q->exec() > 0;
}

bool ScheduledMessageRepository::markFailed(std::int64_t id, const std::string& reason) {
  auto q = db_.prepare("UPDATE chat_scheduled_messages SET status = 'failed', failure_reason = ?, updated_at = ? "
                      "WHERE id = ? AND status = 'pending'");
  q->bind(1, reason);
  q->bind(2, nowTimestamp());
  q->bind(3, id);
  return q->exec() > 0;
}

bool ScheduledMessageRepository::removePending(std::int64_t id) {
  auto q = db_.prepare("DELETE FROM chat_scheduled_messages WHERE id = ? AND status = 'pending'");
  q->bind(1, id);
  return q->exec() > 0;
}

std::vector<ScheduledMessage> ScheduledMessageRepository::select(const std::string& where,
                                                                 const std::function<void(SQLite::Statement&)>& bind) {
  auto q = db_.prepare(std::string(kSelect) + where);
  bind(*q);
  std::vector<ScheduledMessage> out;
  std::map<std::int64_t, std::size_t> byId;
  while (q->executeStep()) {
    // Taken before the push, the size is the index the entry is about to get. For rows with ids 7
    // and 3, byId maps 7 to 0 and 3 to 1, and the file query below asks for 3,7 because the map is
    // sorted.
    byId[q->getColumn(0).getInt64()] = out.size();
    out.push_back(readEntry(*q));
  }
  if (out.empty()) return out;
  // The files of all of them in one pass.
  std::string ids;
  for (const auto& entry : byId) ids += (ids.empty() ? "" : ",") + std::to_string(entry.first);
  auto files = db_.prepare("SELECT scheduled_message_id, id, uuid, role, path, name, mime_type, size, duration "
                          "FROM chat_scheduled_message_files WHERE scheduled_message_id IN (" + ids +
                              ") ORDER BY scheduled_message_id, position");
  while (files->executeStep()) {
    // Column 0 names the message the file belongs to; the file's own columns start at 1. The
    // lookup by id leaves the entries in the order of the first query, although the files arrive
    // by message id.
    out[byId.at(files->getColumn(0).getInt64())].files.push_back(readMessageFile(*files, 1));
  }
  return out;
}

}  // namespace zibo::store
