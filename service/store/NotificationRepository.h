#pragma once
// Each person's notification centre: what happened that concerns them, read or not,
// archived or not. Every call names the owner, so nobody reaches another's entries.
#include "store/Database.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct Notification {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t userId = 0;
  std::optional<std::int64_t> enterpriseId;
  std::string type;
  nlohmann::json context = nlohmann::json::object();
  std::optional<std::int64_t> chatId;
  std::optional<std::int64_t> environmentId;
  bool isInvite = false;
  bool verified = false;
  bool archived = false;
  std::string createdAt;
};

struct NewNotification {
  std::int64_t userId = 0;
  std::optional<std::int64_t> enterpriseId;  // none: shown in every list of the user
  std::string type;
  nlohmann::json context = nlohmann::json::object();
  std::optional<std::int64_t> chatId;
  std::optional<std::int64_t> environmentId;
  bool isInvite = false;
};

// Which notifications a call takes: the inbox (not archived), the archive, or both.
enum class NotificationBox { Inbox, Archived, All };

// The user's notifications as one enterprise shows them: those of that enterprise and those
// of no enterprise. Without an enterprise, all of them.
struct NotificationScope {
  std::int64_t userId = 0;
  std::optional<std::int64_t> enterpriseId;
  NotificationBox box = NotificationBox::All;
};

class NotificationRepository {
 public:
  explicit NotificationRepository(Database& db) : db_(db) {}

  Notification create(const NewNotification& notification);
  // Only the owner's notification; another user's reads as missing.
  std::optional<Notification> findOwned(std::int64_t id, std::int64_t userId);

  // Newest first.
  std::vector<Notification> list(const NotificationScope& scope, std::int64_t offset, std::int64_t limit);
  std::int64_t count(const NotificationScope& scope);
  std::int64_t countUnread(const NotificationScope& scope);

  // Return false when the notification is not the user's.
  bool markVerified(std::int64_t id, std::int64_t userId);
  bool setArchived(std::int64_t id, std::int64_t userId, bool archived);
  // Return how many changed.
  std::int64_t verifyAll(const NotificationScope& scope);
  std::int64_t setAllArchived(const NotificationScope& scope, bool archived);

 private:
  Database& db_;
};

}  // namespace zibo::store
