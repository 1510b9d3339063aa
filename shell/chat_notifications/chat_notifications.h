#pragma once
// Native chat notifications: posted silently with the route to open, and a click on one
// becomes the bridge event `chat-notification-clicked` carrying that route. Messages of one chat
// share one notification (NotificationGroups); repeated failures are logged once and counted.
#include <memory>
#include <optional>
#include <string>

#include "app/app_handle.h"
#include "app/set_once.h"
#include "chat_notifications/notification_center.h"
#include "chat_notifications/notification_groups.h"
#include "chat_notifications/repeated_failure_log.h"
#include "persistence/log_sink.h"
#include "persistence/scheduler.h"

namespace app_lib {

// Set once by set-up; the click handler emits through it.
extern SetOnce<std::shared_ptr<AppHandle>> APP_HANDLE;

namespace chat_notifications {

inline constexpr std::string_view kLogTarget = "app_lib::chat_notifications";
inline constexpr std::string_view kClickedEvent = "chat-notification-clicked";

class ChatNotifications {
 public:
  ChatNotifications(NotificationCenter& center, persistence::LogSink& log, persistence::Scheduler& scheduler,
                    SetOnce<std::shared_ptr<AppHandle>>& app_handle = APP_HANDLE);

  // Once: stores the handle, installs the click delegate and asks for authorisation. A second
  // call does nothing at all.
  void setup(std::shared_ptr<AppHandle> handle);
  // Hands one request to the notification centre; the outcome is only logged. With a thread id
  // it joins that chat's notification; without one it stands alone, replacing only a
  // notification that had the same identifier.
  void send(const std::string& title, const std::string& body, const std::string& route,
            const std::string& identifier, const std::string& thread_id);
  // The user clicked a notification.
  void did_receive_response(const std::optional<std::string>& route);
  // The page's interface language, for the texts the shell adds (the count of a chat's messages).
  void set_language(std::string language) { groups_.set_language(std::move(language)); }

 private:
  void outcome(const std::optional<std::string>& error);

  NotificationCenter& center_;
  persistence::LogSink& log_;
  SetOnce<std::shared_ptr<AppHandle>>& app_handle_;
  RepeatedFailureLog failures_;
  NotificationGroups groups_;
};

}  // namespace chat_notifications
}  // namespace app_lib
