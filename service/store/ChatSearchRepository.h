#pragma once
// Full-text search over chat messages, within the chats a viewer may open.
#include "store/ChatRepository.h"
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct SearchScope {
  std::int64_t viewerId = 0;
  std::int64_t enterpriseId = 0;
  bool privileged = false;  // an enterprise owner or manager, who reaches every environment
  std::optional<std::int64_t> chatId;
};

struct MessageHit {
  ChatMessage message;
  std::string kind;  // "message" or "webhook"
};

struct MessageHits {
  std::vector<MessageHit> messages;  // best match first
  std::int64_t total = 0;
};

// The matches of one chat.
struct ChatHits {
  std::int64_t chatId = 0;
  std::string kind;
  std::string name;  // for a direct chat, the other person's name
  std::int64_t count = 0;
};

class ChatSearchRepository {
 public:
  explicit ChatSearchRepository(Database& db) : db_(db) {}

  // `match` is a full-text query expression (see SearchQuery). Deleted and system messages
  // are never found.
  MessageHits messages(const SearchScope& scope, const std::string& match, std::int64_t limit, std::int64_t offset);
  // Every chat with matches, the best match's chat first.
  std::vector<ChatHits> chats(const SearchScope& scope, const std::string& match);

 private:
  Database& db_;
};

}  // namespace zibo::store
