#pragma once
// Chat notifications grouped per chat (the thread id the page sends is the chat id): each chat
// has one notification, replaced by its newest message with a count of how many arrived since it
// appeared. The centre is asked at most once per kMinInterval per chat and never while the
// chat's previous request is still open; what arrives meanwhile is folded into the next request,
// so the newest state is always shown in the end and a burst costs a few requests, not one each.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "chat_notifications/notification_center.h"
#include "persistence/scheduler.h"

namespace app_lib::chat_notifications {

// The count line under the newest text: "3 novas mensagens", or "3 new messages" when the page
// language is English ("en", "en-US", ...).
std::string count_line(long long count, std::string_view language);

class NotificationGroups {
 public:
  static constexpr std::chrono::milliseconds kMinInterval{300};
  using Outcome = std::function<void(const std::optional<std::string>& error)>;

  // `outcome` hears how each request handed to the centre went.
  NotificationGroups(NotificationCenter& center, persistence::Scheduler& scheduler, Outcome outcome)
      : center_(center), scheduler_(scheduler), outcome_(std::move(outcome)) {}

  // The identifier the centre knows a chat's notification by.
  static std::string identifier_of(std::string_view thread);

  // A new message of the chat `message.thread_identifier` names (which must be set).
  void post(NotificationRequest message);
  // The centre closed a notification (dismissed, clicked or expired): for a chat's, the chat's
  // next message starts a new notification and a new count.
  void closed(const std::string& identifier);
  void set_language(std::string language) { language_ = std::move(language); }

 private:
  struct Group {
    NotificationRequest newest;  // as the page sent it
    long long count = 0;         // messages since the notification appeared
    long long sent_count = 0;    // of those, how many the last request showed
    bool waiting = false;        // a request is open, or the interval after it has not passed
    bool changed = false;        // something arrived since the last request
  };
  void send(const std::string& thread, Group& group);
  void ready(const std::string& thread);

  NotificationCenter& center_;
  persistence::Scheduler& scheduler_;
  Outcome outcome_;
  std::string language_ = "pt-BR";
  std::map<std::string, Group, std::less<>> groups_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace app_lib::chat_notifications
