/*
 * Shows notifications through the desktop's notification service on D-Bus and turns the service's
 * signals back into clicks and closes. Every method call goes through call(), whose answer arrives
 * later in on_reply(), or at once as an error when there is no bus. The service knows a
 * notification only by its number, so posted_ keeps the route and number under our identifier, and
 * identifiers_ leads from the number back to it. permission_ stays empty until the capabilities
 * question is settled, and completions wait in waiting_for_answer_ meanwhile.
 */
#include "platform/gtk/dbus_notification_center.h"

#include <utility>

namespace app_lib::platform::gtk {
namespace {

constexpr const char* kServiceName = "org.freedesktop.Notifications";
constexpr const char* kServicePath = "/org/freedesktop/Notifications";
constexpr const char* kServiceInterface = "org.freedesktop.Notifications";
constexpr std::string_view kLogTarget = "app_lib::notification";
constexpr const char* kClickAction = "default";

// Travels through GLib as the user data of one call; on_reply() takes it back and deletes it.
struct PendingCall {
  std::weak_ptr<bool> alive;
  std::function<void(GVariant*, const GError*)> done;
};

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // `done` may capture the center, so it runs only while the center lives. The reply and the error
  // are freed below either way, so `done` must copy what it wants to keep.
  if (pending->alive.lock()) pending->done(reply, error);
  if (reply) g_variant_unref(reply);
  if (error) g_error_free(error);
}

bool timed_out(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT); }

// The three characters that make plain text markup; quotes matter only inside tags.
std::string markup_escaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '&') escaped += "&amp;";
    else if (c == '<') escaped += "&lt;";
    else if (c == '>') escaped += "&gt;";
    else escaped += c;
  }
  return escaped;
}

}  // namespace

// Takes its own reference to the bus. A null bus is allowed: nothing is subscribed, and each later
// call fails with "there is no session bus".
DbusNotificationCenter::DbusNotificationCenter(GDBusConnection* bus, std::string app_name, std::string desktop_entry,
                                               persistence::LogSink& log)
    : bus_(bus ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr),
      app_name_(std::move(app_name)),
      desktop_entry_(std::move(desktop_entry)),
      log_(log),
      cancellable_(g_cancellable_new()) {
  if (!bus_) return;
  // Only the service's own signals count: a click is a route we handed over, never another
  // program's say-so.
  action_subscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), kServiceName, kServiceInterface, "ActionInvoked", kServicePath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
  closed_subscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), kServiceName, kServiceInterface, "NotificationClosed", kServicePath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
  ask_capabilities();
}

DbusNotificationCenter::~DbusNotificationCenter() {
  // Goes first, because a cancelled call still ends in on_reply(), which must then find the center
  // gone.
  alive_.reset();
  g_cancellable_cancel(cancellable_.get());
  if (bus_) {
    // The subscriptions hold a plain `this`, so they must not outlive the center.
    g_dbus_connection_signal_unsubscribe(bus_.get(), action_subscription_);
    g_dbus_connection_signal_unsubscribe(bus_.get(), closed_subscription_);
  }
}

void DbusNotificationCenter::set_delegate(ClickHandler handler) { click_ = std::move(handler); }

void DbusNotificationCenter::set_close_handler(CloseHandler handler) { closed_ = std::move(handler); }

// `done` gets either a reply or an error, both only borrowed. Without a bus it runs before call()
// returns, so callers must have their own state ready first.
void DbusNotificationCenter::call(const char* method, GVariant* parameters, const GVariantType* reply_type,
                                  Reply done) {
  if (!bus_) {
    // The parameters arrive as a floating reference, which the D-Bus call would otherwise consume;
    // here they have to be sunk and released by hand.
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, "there is no session bus");
    done(nullptr, error);
    g_error_free(error);
    return;
  }
  g_dbus_connection_call(bus_.get(), kServiceName, kServicePath, kServiceInterface, method, parameters, reply_type,
                         G_DBUS_CALL_FLAGS_NONE, static_cast<int>(kServiceTimeout.count()), cancellable_.get(),
                         on_reply, new PendingCall{alive_, std::move(done)});
}

// Asks for the service's capabilities: an answer means notifications can be shown, no service
// means they cannot, and a service that does not answer leaves the state unknown.
void DbusNotificationCenter::ask_capabilities() {
  // One question at a time: callers that come meanwhile share the answer under way.
  if (asking_) return;
  // Set before the call, because without a bus the callback clears it before call() returns.
  asking_ = true;
  call("GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"), [this](GVariant* reply, const GError* error) {
    asking_ = false;
    if (!error) {
      permission_ = true;
      // The format "^a&s" allocates only the array and borrows the strings from the reply, so
      // g_free() on the array alone is right and the strings are read before the reply goes.
      const char** capabilities = nullptr;
      g_variant_get(reply, "(^a&s)", &capabilities);
      for (const char** capability = capabilities; capability && *capability; ++capability) {
        if (std::string_view(*capability) == "body-markup") body_markup_ = true;
      }
      g_free(capabilities);
    } else if (timed_out(error)) {
      // permission_ stays empty here, so the next request asks again.
      log_.warn(kLogTarget, "the notification service did not answer within " +
                                std::to_string(kServiceTimeout.count()) + " ms");
    } else {
      permission_ = false;
      log_.warn(kLogTarget, std::string("no notification service: ") + error->message);
    }
    // The list is emptied before the completions run, so one that requests authorization again
    // does not change the list being walked. An unknown state is reported to them as not granted.
    for (auto& waiting : std::exchange(waiting_for_answer_, {})) waiting(permission_.value_or(false));
  });
}

void DbusNotificationCenter::request_authorization(std::function<void(bool granted)> completion) {
  if (permission_) {
    completion(*permission_);
    return;
  }
  // Queued before asking: without a bus the answer comes inside ask_capabilities(), and a
  // completion added afterwards would miss it.
  waiting_for_answer_.push_back(std::move(completion));
  ask_capabilities();
}

std::optional<bool> DbusNotificationCenter::permission() {
  // The question is asynchronous, so the first call on a live bus usually returns empty and a
  // later one has the answer.
  if (!permission_) ask_capabilities();
  return permission_;
}

GVariant* DbusNotificationCenter::notify_parameters(const std::string& title, const std::string& body,
                                                    std::uint32_t replaces, const std::optional<std::string>& thread,
                                                    bool with_click) const {
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // Actions are a flat list of pairs, a key and then its label. The key "default" is the one a
  // click on the notification itself invokes, and on_action() accepts no other.
  if (with_click) {
    g_variant_builder_add(&actions, "s", kClickAction);
    g_variant_builder_add(&actions, "s", "Abrir");
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(desktop_entry_.c_str()));
  if (with_click) {
    // Chat notifications are silent: the page plays its own alert sound.
    g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string("im.received"));
    g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
  }
  if (thread) g_variant_builder_add(&hints, "{sv}", "x-zibo-thread", g_variant_new_string(thread->c_str()));
  // Escaped only for a service that has announced markup: there "a<b" must be sent as "a&lt;b",
  // while a plain-text service would show the entity literally.
  const std::string shown_body = body_markup_ ? markup_escaped(body) : body;
  // The builders are consumed here, and the strings are copied into the variant. The final -1
  // leaves the display time to the service.
  return g_variant_new("(susssasa{sv}i)", app_name_.c_str(), replaces, desktop_entry_.c_str(), title.c_str(),
                       shown_body.c_str(), &actions, &hints, -1);
}

void DbusNotificationCenter::add(const chat_notifications::NotificationRequest& request, ErrorCallback completion) {
  // A request with an earlier identifier replaces that notification on screen.
  auto& posted = posted_[request.identifier];
  // Stored before the service answers, so a click on the earlier notification still on screen
  // already opens the new route.
  posted.route = request.route;
  GVariant* parameters = notify_parameters(request.title, request.body, posted.service_id,
                                           request.thread_identifier, /*with_click=*/true);
  // The identifier and the route are captured by value, because `request` may be gone when the
  // reply comes.
  call("Notify", parameters, G_VARIANT_TYPE("(u)"),
       [this, identifier = request.identifier, route = request.route,
        completion = std::move(completion)](GVariant* reply, const GError* error) {
         if (error) {
           completion(std::string(error->message));
           return;
         }
         std::uint32_t service_id = 0;
         g_variant_get(reply, "(u)", &service_id);
         // Also when the replaced notification closed meanwhile: this one is on screen now.
         auto& shown = posted_[identifier];
         shown.service_id = service_id;
         shown.route = route;
         // Signals carry only this number. When the service gives a replacement a new number, the
         // old entry stays until its own close signal, and on_closed() tells the two apart.
         identifiers_[service_id] = identifier;
         completion(std::nullopt);
       });
}

void DbusNotificationCenter::notify(const std::string& title, const std::string& body) {
  // Replaces nothing (0) and is not recorded in posted_ or identifiers_, so signals about it are
  // ignored.
  call("Notify", notify_parameters(title, body, 0, std::nullopt, /*with_click=*/false), G_VARIANT_TYPE("(u)"),
       [this](GVariant*, const GError* error) {
         if (error) log_.warn(kLogTarget, std::string("a notification was not shown: ") + error->message);
       });
}

void DbusNotificationCenter::on_action(std::uint32_t service_id, const std::string& action) {
  if (action != kClickAction) return;
  const auto identifier = identifiers_.find(service_id);
  if (identifier == identifiers_.end()) return;  // not one of ours
  const auto posted = posted_.find(identifier->second);
  if (posted == posted_.end() || !click_) return;
  click_(posted->second.route);
}

void DbusNotificationCenter::on_closed(std::uint32_t service_id) {
  const auto identifier = identifiers_.find(service_id);
  if (identifier == identifiers_.end()) return;
  // Copied, because the next line erases the entry that holds it.
  const std::string closed = identifier->second;
  identifiers_.erase(identifier);
  const auto posted = posted_.find(closed);
  // If number 7 was replaced by number 9, the close of 7 removes only its number entry; the
  // notification lives on as 9 and no close is reported.
  if (posted == posted_.end() || posted->second.service_id != service_id) return;  // replaced since
  posted_.erase(posted);
  // Called after both entries are gone, so a handler that posts the same identifier again starts
  // afresh.
  if (closed_) closed_(closed);
}

void DbusNotificationCenter::on_signal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                                       GVariant* parameters, gpointer self) {
  auto* center = static_cast<DbusNotificationCenter*>(self);
  const std::string_view name(signal);
  // The type is checked first, because g_variant_get() requires a value that matches its format.
  // The "&s" string is borrowed from the parameters and becomes a std::string in the call to
  // on_action().
  if (name == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    std::uint32_t service_id = 0;
    const char* action = nullptr;
    g_variant_get(parameters, "(u&s)", &service_id, &action);
    center->on_action(service_id, action);
  } else if (name == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    std::uint32_t service_id = 0;
    std::uint32_t reason = 0;
    g_variant_get(parameters, "(uu)", &service_id, &reason);
    center->on_closed(service_id);
  }
}

}  // namespace app_lib::platform::gtk
