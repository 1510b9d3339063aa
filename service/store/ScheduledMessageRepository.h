#pragma once
// Messages scheduled by their authors to be sent later, with the files they will carry.
// An entry is `pending` until it is sent (`sent`, with the message made) or can no longer
// be (`failed`, with the reason); only a pending one can be cancelled.
#include "store/ChatMessageRepository.h"
#include "store/Database.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct ScheduledMessage {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t chatId = 0;
  std::int64_t authorId = 0;
  std::string authorName;
  std::string text;
  std::optional<std::int64_t> parentId;
  nlohmann::json mentions;   // null or a list of user ids and "all"
  std::string scheduledAt;   // stored form (UTC)
  std::string status;        // "pending", "sent", "failed"
  std::optional<std::string> failureReason;
  std::optional<std::int64_t> messageId;
  std::vector<MessageFile> files;  // roles "media" and "audio"
  std::string createdAt;
  std::string updatedAt;
};

struct NewScheduledMessage {
  std::int64_t chatId = 0;
  std::int64_t authorId = 0;
  std::string text;
  std::optional<std::int64_t> parentId;
  nlohmann::json mentions;
  std::int64_t scheduledAt = 0;  // epoch seconds
  std::vector<NewMessageFile> files;
};

class ScheduledMessageRepository {
 public:
  explicit ScheduledMessageRepository(Database& db) : db_(db) {}

  ScheduledMessage add(const NewScheduledMessage& message);
  std::optional<ScheduledMessage> find(std::int64_t id);

  // The author's entries, every status, soonest first: in one chat, or in every chat of an
  // enterprise.
  std::vector<ScheduledMessage> ofAuthorInChat(std::int64_t authorId, std::int64_t chatId);
  std::vector<ScheduledMessage> ofAuthorInEnterprise(std::int64_t authorId, std::int64_t enterpriseId);

  // Pending entries whose time has come (at or before `now`, epoch seconds), soonest first.
  std::vector<ScheduledMessage> due(std::int64_t now, std::int64_t limit);
  // The time of the soonest pending entry (epoch seconds), if any.
  std::optional<std::int64_t> nextDueAt();

  // These change a pending entry only; false when it is gone or no longer pending. Marking
  // it sent belongs in the transaction that stores the message, so that it is sent once.
  bool markSent(std::int64_t id, std::int64_t messageId);
  bool markFailed(std::int64_t id, const std::string& reason);
  bool removePending(std::int64_t id);

 private:
  // Entries after the shared SELECT (`where` may start with a JOIN), with their files.
  std::vector<ScheduledMessage> select(const std::string& where, const std::function<void(SQLite::Statement&)>& bind);
  Database& db_;
};

}  // namespace zibo::store
