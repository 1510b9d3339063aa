#pragma once
// Channel management: names, descriptions, settings, images and the roles of participants.
// Chats themselves, and who takes part in them, are kept by ChatRepository.
#include "store/ChatRepository.h"
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zibo::store {

class ChannelRepository {
 public:
  explicit ChannelRepository(Database& db) : db_(db) {}

  // Whether another channel of the enterprise has this name, whatever its case or visibility.
  bool nameTaken(std::int64_t enterpriseId, const std::string& name, std::int64_t exceptChatId = 0);

  void rename(std::int64_t chatId, const std::string& name);
  void describe(std::int64_t chatId, const std::optional<std::string>& description);
  void setVisibility(std::int64_t chatId, const std::string& visibility);
  void setOnlyAdminsCanPost(std::int64_t chatId, bool onlyAdmins);
  void setPhoto(std::int64_t chatId, const std::string& storedPath);

  // False when the user takes no part in the chat.
  bool setRole(std::int64_t chatId, std::int64_t userId, ChatRole role);
  bool removeParticipant(std::int64_t chatId, std::int64_t userId);

 private:
  void setColumn(std::int64_t chatId, const char* column, const std::optional<std::string>& value);
  Database& db_;
};

}  // namespace zibo::store
