/*
 * Connects the page's event commands to the event hub. Each handler checks the event name first,
 * then its other arguments, and touches the hub only once all of them are valid. The handlers keep
 * a reference to the hub, so it must outlive the dispatcher they are registered with.
 */
#include "bridge/arguments.h"
#include "bridge/plugins/plugins.h"

namespace app_lib::bridge {
namespace {

// A missing or mistyped argument keeps the error of `required_string`; the character check applies
// only when a text was found.
std::variant<std::string, ArgumentError> event_name(const Call& call) {
  auto name = required_string(call, "event");
  if (const auto* text = std::get_if<std::string>(&name); text && !is_valid_event_name(*text)) {
    return ArgumentError{argument_error(call, "event",
                                        "event names use only letters, digits, \"-\", \"/\", \":\" and \"_\"")};
  }
  return name;
}

}  // namespace

void add_event_plugin(Dispatcher& dispatcher, EventHub& events) {
  dispatcher.add_plugin_command("plugin:event|listen", answer_now([&events](const Call& call) {
    auto name = event_name(call);
    if (auto* error = std::get_if<ArgumentError>(&name)) return Answer::error(error->text);
    auto handler = required_id(call, "handler");
    if (auto* error = std::get_if<ArgumentError>(&handler)) return Answer::error(error->text);
    // The listener is tied to the page that made the call, so its callback number is not used on a
    // later page, where it could belong to another function.
    return Answer::result(events.listen(std::get<std::string>(name), std::get<std::uint32_t>(handler), call.page));
  }));

  dispatcher.add_plugin_command("plugin:event|unlisten", answer_now([&events](const Call& call) {
    auto name = event_name(call);
    if (auto* error = std::get_if<ArgumentError>(&name)) return Answer::error(error->text);
    auto id = required_id(call, "eventId");
    if (auto* error = std::get_if<ArgumentError>(&id)) return Answer::error(error->text);
    // The hub's result is ignored: removing a listener that is already gone still succeeds, so the
    // page may repeat the call.
    events.unlisten(std::get<std::string>(name), std::get<std::uint32_t>(id));
    return Answer::result(nullptr);
  }));

  // With one window, emitting to a target and to everyone reach the same listeners.
  auto emit = answer_now([&events](const Call& call) {
    auto name = event_name(call);
    if (auto* error = std::get_if<ArgumentError>(&name)) return Answer::error(error->text);
    // A missing payload is delivered to the listeners as null.
    const auto payload = call.args.value("payload", Json(nullptr));
    if (auto error = events.emit(std::get<std::string>(name), payload)) return Answer::error(*error);
    return Answer::result(nullptr);
  });
  // Both names share one handler, which does not read a target argument.
  dispatcher.add_plugin_command("plugin:event|emit", emit);
  dispatcher.add_plugin_command("plugin:event|emit_to", emit);
}

}  // namespace app_lib::bridge
