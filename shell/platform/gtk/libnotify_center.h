#pragma once
// Notifications through the desktop notification service (org.freedesktop.Notifications):
// chat notifications with their route and click, and the plain notifications of the page.
#include <libnotify/notify.h>

#include <map>
#include <string>

#include "bridge/plugins/plugins.h"
#include "chat_notifications/notification_center.h"
#include "platform/gtk/gobject_ptr.h"

namespace app_lib::platform::gtk {

class LibnotifyCenter final : public chat_notifications::NotificationCenter, public bridge::PlainNotifier {
 public:
  explicit LibnotifyCenter(const std::string& app_name);
  ~LibnotifyCenter() override;
  LibnotifyCenter(const LibnotifyCenter&) = delete;
  LibnotifyCenter& operator=(const LibnotifyCenter&) = delete;

  void set_delegate(ClickHandler handler) override;
  void request_authorization(std::function<void(bool granted)> completion) override;
  void add(const chat_notifications::NotificationRequest& request, ErrorCallback completion) override;

  bool available() const override;
  void notify(const std::string& title, const std::string& body) override;

 private:
  struct Posted;
  static void on_default_action(NotifyNotification*, char* action, gpointer posted);
  static void on_closed(NotifyNotification*, gpointer posted);

  ClickHandler click_;
  // Kept until closed, so that a click can still reach us; a new request with the same
  // identifier updates (replaces) the notification on screen.
  std::map<std::string, std::unique_ptr<Posted>> posted_;
};

}  // namespace app_lib::platform::gtk
