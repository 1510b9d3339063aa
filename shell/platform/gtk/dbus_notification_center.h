#pragma once
// Notifications through the desktop notification service (org.freedesktop.Notifications on the
// session bus): chat notifications with their route and click, and the plain notifications of the
// page. Every call to the service is asynchronous with a short timeout: a service that owns its
// name but never answers costs a log line, never a wait of the main loop.
#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/plugins/plugins.h"
#include "chat_notifications/notification_center.h"
#include "persistence/log_sink.h"
#include "platform/gtk/gobject_ptr.h"

namespace app_lib::platform::gtk {

class DbusNotificationCenter final : public chat_notifications::NotificationCenter, public bridge::PlainNotifier {
 public:
  static constexpr std::chrono::milliseconds kServiceTimeout{2000};

  // `bus` is the session bus, or null when there is none (then nothing can be shown).
  // `desktop_entry` names the app's desktop entry, so the service can show its name and icon.
  DbusNotificationCenter(GDBusConnection* bus, std::string app_name, std::string desktop_entry,
                         persistence::LogSink& log);
  ~DbusNotificationCenter() override;
  DbusNotificationCenter(const DbusNotificationCenter&) = delete;
  DbusNotificationCenter& operator=(const DbusNotificationCenter&) = delete;

  void set_delegate(ClickHandler handler) override;
  void set_close_handler(CloseHandler handler) override;
  // Granted when the service answers; refused when there is none or it does not answer in time.
  void request_authorization(std::function<void(bool granted)> completion) override;
  // Completes once the service has taken the notification, or with its error or the timeout.
  void add(const chat_notifications::NotificationRequest& request, ErrorCallback completion) override;

  std::optional<bool> permission() override;
  void notify(const std::string& title, const std::string& body) override;

 private:
  using Reply = std::function<void(GVariant* reply, const GError* error)>;
  struct Posted {
    std::uint32_t service_id = 0;  // 0 until the service has answered
    std::string route;
  };

  void ask_capabilities();
  void call(const char* method, GVariant* parameters, const GVariantType* reply_type, Reply done);
  GVariant* notify_parameters(const std::string& title, const std::string& body, std::uint32_t replaces,
                              const std::optional<std::string>& thread, bool with_click) const;
  void on_action(std::uint32_t service_id, const std::string& action);
  void on_closed(std::uint32_t service_id);
  static void on_signal(GDBusConnection*, const char* sender, const char* path, const char* interface,
                        const char* signal, GVariant* parameters, gpointer self);

  GObjectPtr<GDBusConnection> bus_;
  std::string app_name_;
  std::string desktop_entry_;
  persistence::LogSink& log_;
  ClickHandler click_;
  CloseHandler closed_;
  std::optional<bool> permission_;
  // The service reads bodies as markup: text is escaped so it shows as written.
  bool body_markup_ = false;
  bool asking_ = false;
  std::vector<std::function<void(bool)>> waiting_for_answer_;
  std::map<std::string, Posted> posted_;              // by the page's identifier
  std::map<std::uint32_t, std::string> identifiers_;  // the service's id → the page's identifier
  guint action_subscription_ = 0;
  guint closed_subscription_ = 0;
  GObjectPtr<GCancellable> cancellable_;
  // Weakly held by calls in flight: an answer that arrives after the centre is gone is dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace app_lib::platform::gtk
