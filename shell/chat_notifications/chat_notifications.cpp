/*
 * Routes a message either through the per-chat groups, when it names a thread, or straight to the
 * notification centre. Both paths report to outcome(), which passes errors to the repeated-failure
 * log. A click comes back from the centre with its route, which is emitted to the page through the
 * application handle, so setup() must have run before clicks can arrive.
 */
#include "chat_notifications/chat_notifications.h"

namespace app_lib {

SetOnce<std::shared_ptr<AppHandle>> APP_HANDLE;

namespace chat_notifications {
namespace {
// Requests without a thread keep the page's identifier, apart from the chats' own.
constexpr std::string_view kMessagePrefix = "message:";
}

ChatNotifications::ChatNotifications(NotificationCenter& center, persistence::LogSink& log,
                                     persistence::Scheduler& scheduler, SetOnce<std::shared_ptr<AppHandle>>& app_handle)
    : center_(center),
      log_(log),
      app_handle_(app_handle),
      failures_(log, scheduler, std::string(kLogTarget), "[ZiboNotif] add request failed: "),
      groups_(center, scheduler, [this](const std::optional<std::string>& error) { outcome(error); }) {
  // The centre keeps this callback and it captures `this`, so the centre must not report closings
  // after this object is gone.
  center_.set_close_handler([this](const std::string& identifier) { groups_.closed(identifier); });
}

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
  NotificationRequest request{
      .identifier = identifier,
      .title = title,
      .body = body,
      .thread_identifier = thread_id.empty() ? std::nullopt : std::optional<std::string>(thread_id),
      .route = route,
  };
  // An empty thread id became nullopt above, so it takes the standalone path below rather than
  // sharing one group with other messages.
  if (request.thread_identifier) {
    groups_.post(std::move(request));
    return;
  }
  // With the prefix, a page identifier such as "thread:7" becomes "message:thread:7", so it can
  // neither replace the notification of chat 7 nor be taken for it when it closes.
  request.identifier = std::string(kMessagePrefix) + identifier;
  center_.add(request, [this](const std::optional<std::string>& error) { outcome(error); });
}

void ChatNotifications::outcome(const std::optional<std::string>& error) {
  if (error) failures_.failed(*error);
}

void ChatNotifications::did_receive_response(const std::optional<std::string>& route) {
  if (!route) return;
  log_.info(kLogTarget, "[ZiboNotif] click → emitting route " + *route);
  const auto handle = app_handle_.get();
  // Covers both an unset cell and a cell holding a null pointer.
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
