#pragma once
// The system's notification centre, as the chat notification service needs it.
#include <functional>
#include <optional>
#include <string>

namespace app_lib::chat_notifications {

struct NotificationRequest {
  std::string identifier;  // a request with an earlier identifier replaces that notification
  std::string title;
  std::string body;
  std::optional<std::string> thread_identifier;
  std::string route;  // carried with the notification, handed back on click
  // Chat notifications are always silent.
};

class NotificationCenter {
 public:
  virtual ~NotificationCenter() = default;
  using ErrorCallback = std::function<void(std::optional<std::string> error)>;
  using ClickHandler = std::function<void(std::optional<std::string> route)>;
  using CloseHandler = std::function<void(const std::string& identifier)>;

  // `handler` is called with the carried route when the user clicks a notification (its
  // default action), or nullopt when the notification carries none.
  virtual void set_delegate(ClickHandler handler) = 0;
  // `handler` is called with a request's identifier once its notification is gone from the
  // screen (dismissed, clicked or expired).
  virtual void set_close_handler(CloseHandler handler) = 0;
  virtual void request_authorization(std::function<void(bool granted)> completion) = 0;
  virtual void add(const NotificationRequest& request, ErrorCallback completion) = 0;
};

}  // namespace app_lib::chat_notifications
