#pragma once
// Native chat notifications: posted silently with the route to open, and a click on one
// becomes the bridge event `chat-notification-clicked` carrying that route.
#include <memory>
#include <optional>
#include <string>

#include "app/app_handle.h"
#include "app/set_once.h"
#include "chat_notifications/notification_center.h"
#include "persistence/log_sink.h"

namespace app_lib {

// Set once by set-up; the click handler emits through it.
extern SetOnce<std::shared_ptr<AppHandle>> APP_HANDLE;

namespace chat_notifications {

inline constexpr std::string_view kLogTarget = "app_lib::chat_notifications";
inline constexpr std::string_view kClickedEvent = "chat-notification-clicked";

class ChatNotifications {
 public:
  ChatNotifications(NotificationCenter& center, persistence::LogSink& log,
                    SetOnce<std::shared_ptr<AppHandle>>& app_handle = APP_HANDLE)
      : center_(center), log_(log), app_handle_(app_handle) {}

  // Once: stores the handle, installs the click delegate and asks for authorisation. A second
  // call does nothing at all.
  void setup(std::shared_ptr<AppHandle> handle);
  // Hands one request to the notification centre; the outcome is only logged.
  void send(const std::string& title, const std::string& body, const std::string& route,
            const std::string& identifier, const std::string& thread_id);
  // The user clicked a notification.
  void did_receive_response(const std::optional<std::string>& route);

 private:
  NotificationCenter& center_;
  persistence::LogSink& log_;
  SetOnce<std::shared_ptr<AppHandle>>& app_handle_;
};

}  // namespace chat_notifications
}  // namespace app_lib
