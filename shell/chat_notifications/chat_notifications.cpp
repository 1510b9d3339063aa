/*
 * Posts notifications through the centre and turns a click into a bridge event. setup has to run
 * before a click can get through: it fills the handle cell and installs the delegate, which passes
 * the clicked route to did_receive_response. The callbacks given to the centre capture this, so
 * the object must outlive them.
 */
#include "chat_notifications/chat_notifications.h"

namespace app_lib {

SetOnce<std::shared_ptr<AppHandle>> APP_HANDLE;

namespace chat_notifications {

void ChatNotifications::setup(std::shared_ptr<AppHandle> handle) {
  // The handle goes in before the delegate, so a click never finds the cell empty.
  if (!app_handle_.set(std::move(handle))) return;
  center_.set_delegate([this](const std::optional<std::string>& route) { did_receive_response(route); });
  center_.request_authorization([this](bool granted) {
    log_.info(kLogTarget, std::string("[ZiboNotif] requestAuthorization granted=") + (granted ? "true" : "false"));
  });
}

void ChatNotifications::send(const std::string& title, const std::string& body, const std::string& route,
                             const std::string& identifier, const std::string& thread_id) {
  // An empty thread_id means no thread and becomes nullopt rather than an empty string.
  NotificationRequest request{
      .identifier = identifier,
      .title = title,
      .body = body,
      .thread_identifier = thread_id.empty() ? std::nullopt : std::optional<std::string>(thread_id),
      .route = route,
  };
  center_.add(request, [this](const std::optional<std::string>& error) {
    if (error) log_.warn(kLogTarget, "[ZiboNotif] add request failed: " + *error);
  });
}

void ChatNotifications::did_receive_response(const std::optional<std::string>& route) {
  if (!route) return;
  log_.info(kLogTarget, "[ZiboNotif] click → emitting route " + *route);
  const auto handle = app_handle_.get();
  // The cell can be unset, or set to a null pointer; both drop the click with a warning.
  if (!handle || !*handle) {
    log_.warn(kLogTarget, "[ZiboNotif] APP_HANDLE não inicializado — clique descartado");
    return;
  }
  if (const auto error = (*handle)->emit(kClickedEvent, nlohmann::json(*route))) {
    log_.warn(kLogTarget, "[ZiboNotif] emit falhou: " + *error);
  }
}

}  // namespace chat_notifications
}  // namespace app_lib
