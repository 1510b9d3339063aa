#pragma once
// Incoming webhooks of channels. The secret of a webhook's URL is never stored: only its
// hash (to find the webhook a post names) and its last characters (to show a masked URL).
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct ChatWebhook {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t chatId = 0;
  std::optional<std::string> name;
  bool active = true;
  std::string tokenHint;
  std::optional<std::string> lastUsedAt;
  std::string createdAt;
  std::string updatedAt;
  // The channel it posts to.
  std::string chatName;
  std::int64_t enterpriseId = 0;
};

struct NewWebhook {
  std::int64_t chatId = 0;
  std::optional<std::string> name;
  std::string tokenHash;
  std::string tokenHint;
  std::int64_t createdBy = 0;
};

class WebhookRepository {
 public:
  explicit WebhookRepository(Database& db) : db_(db) {}

  std::optional<ChatWebhook> findByChat(std::int64_t chatId);
  std::optional<ChatWebhook> findByTokenHash(const std::string& tokenHash);
  // Nothing when the chat has a webhook already.
  std::optional<ChatWebhook> create(const NewWebhook& webhook);
  void setActive(std::int64_t id, bool active);
  void setName(std::int64_t id, const std::optional<std::string>& name);
  // The old secret stops working at once.
  void replaceToken(std::int64_t id, const std::string& tokenHash, const std::string& tokenHint);
  void markUsed(std::int64_t id);
  void remove(std::int64_t id);

  // The webhooks of an enterprise's channels that the viewer manages: channels where they are
  // owner or admin and, for an enterprise owner or manager (`privileged`), every channel they
  // may open.
  std::vector<ChatWebhook> managedBy(std::int64_t viewerId, std::int64_t enterpriseId, bool privileged);

 private:
  Database& db_;
};

}  // namespace zibo::store
