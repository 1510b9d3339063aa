/*
 * Posts chat notifications and plain page notifications through libnotify and brings clicks back
 * to the application. Each chat request is held in a map under its identifier, and the held
 * entry's address is the user data of both the click and the closed callbacks, so it has to stay
 * put while a notification is on screen. A second request with the same identifier rewrites the
 * entry and shows it again. An entry leaves the map when its closed signal arrives, and its memory
 * is released later from the main loop.
 */
#include "platform/gtk/libnotify_center.h"

namespace app_lib::platform::gtk {

// User data for the libnotify callbacks. They are static functions, so center leads back to the
// owner, and identifier lets the closed handler find its own map entry.
struct LibnotifyCenter::Posted {
  LibnotifyCenter* center;
  std::string identifier;
  std::string route;
  GObjectPtr<NotifyNotification> notification;
};

LibnotifyCenter::LibnotifyCenter(const std::string& app_name) {
  // libnotify is initialised once per process, so a name registered earlier stays in force.
  if (!notify_is_initted()) notify_init(app_name.c_str());
}

LibnotifyCenter::~LibnotifyCenter() {
  // The signal handlers carry raw pointers to entries that are freed with the map right after this
  // body. Disconnecting first keeps a notification that something else still references from
  // calling into freed memory.
  for (auto& [identifier, posted] : posted_) g_signal_handlers_disconnect_by_data(posted->notification.get(), posted.get());
}

void LibnotifyCenter::set_delegate(ClickHandler handler) { click_ = std::move(handler); }

bool LibnotifyCenter::available() const {
  // Reachable when the session has a notification service that answers.
  GList* capabilities = notify_get_server_caps();
  const bool reachable = capabilities != nullptr;
  // The caller owns both the list and its strings, hence the full free.
  g_list_free_full(capabilities, g_free);
  return reachable;
}

void LibnotifyCenter::request_authorization(std::function<void(bool granted)> completion) {
  // Desktop sessions have no per-app consent: posting is allowed when a service is there.
  completion(available());
}

void LibnotifyCenter::add(const chat_notifications::NotificationRequest& request, ErrorCallback completion) {
  // Indexing creates an empty slot for a new identifier, and that null pointer is what tells a
  // first post from an update.
  auto& slot = posted_[request.identifier];
  if (!slot) {
    slot = std::make_unique<Posted>();
    slot->center = this;
    slot->identifier = request.identifier;
    slot->notification.reset(notify_notification_new(request.title.c_str(), request.body.c_str(), nullptr));
    g_signal_connect(slot->notification.get(), "closed", G_CALLBACK(on_closed), slot.get());
  } else {
    notify_notification_update(slot->notification.get(), request.title.c_str(), request.body.c_str(), nullptr);
    // The default action is added again below with every request, so the earlier one is dropped
    // first.
    notify_notification_clear_actions(slot->notification.get());
  }
  // Set on both paths, so a click follows the latest request: posting "i" with route /a and then
  // /b leaves one notification that opens /b.
  slot->route = request.route;
  NotifyNotification* notification = slot->notification.get();
  notify_notification_set_app_name(notification, "Zibo");
  notify_notification_set_category(notification, "im.received");
  notify_notification_set_hint(notification, "suppress-sound", g_variant_new_boolean(TRUE));
  if (request.thread_identifier) {
    notify_notification_set_hint(notification, "x-zibo-thread", g_variant_new_string(request.thread_identifier->c_str()));
  }
  notify_notification_add_action(notification, "default", "Abrir", on_default_action, slot.get(), nullptr);

  GError* error = nullptr;
  if (notify_notification_show(notification, &error)) {
    completion(std::nullopt);
  } else {
    // The message is copied into a string before the GError that owns it is freed.
    completion(std::string(error ? error->message : "the notification service refused it"));
    if (error) g_error_free(error);
  }
}

// Fire and forget: nothing is stored, no action is attached, and a failure to show is ignored.
void LibnotifyCenter::notify(const std::string& title, const std::string& body) {
  GObjectPtr<NotifyNotification> notification(notify_notification_new(title.c_str(), body.c_str(), nullptr));
  notify_notification_set_app_name(notification.get(), "Zibo");
  notify_notification_show(notification.get(), nullptr);
}

void LibnotifyCenter::on_default_action(NotifyNotification*, char*, gpointer data) {
  auto* posted = static_cast<Posted*>(data);
  if (posted->center->click_) posted->center->click_(posted->route);
}

void LibnotifyCenter::on_closed(NotifyNotification* notification, gpointer data) {
  auto* posted = static_cast<Posted*>(data);
  auto* center = posted->center;
  const auto it = center->posted_.find(posted->identifier);
  // Only the notification still registered under this identifier may remove the entry.
  if (it == center->posted_.end() || it->second->notification.get() != notification) return;
  // Freed after the signal returns: the emitting object must outlive its own emission.
  auto finished = std::move(it->second);
  center->posted_.erase(it);
  // From here the entry is owned by the idle callback alone, so no further closed signal may reach
  // it.
  g_signal_handlers_disconnect_by_data(finished->notification.get(), finished.get());
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, [](gpointer p) -> gboolean {
    const std::unique_ptr<Posted> owned(static_cast<Posted*>(p));
    return G_SOURCE_REMOVE;
  }, finished.release(), nullptr);
}

}  // namespace app_lib::platform::gtk
