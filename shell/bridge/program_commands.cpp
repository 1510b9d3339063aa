/*
 * Connects two page commands to the dock tile and the notification service. Each handler checks
 * its arguments, then calls a plain function that can also be used without the bridge. The
 * handlers keep references to both services, which must outlive them.
 */
#include "bridge/program_commands.h"

#include <array>

#include "bridge/arguments.h"

namespace app_lib {

// An absent label travels on as an empty optional, so the dock tile can tell it from an empty
// text.
void set_dock_badge(dock::DockTile& dock, const std::optional<std::string>& label) {
  dock.set_badge_label(label);
}

bool send_chat_notification(chat_notifications::ChatNotifications& service, const std::string& title,
                            const std::string& body, const std::string& route, const std::string& identifier,
                            const std::string& thread_id) {
  service.send(title, body, route, identifier, thread_id);
  return true;  // handed to the notification centre, not necessarily shown
}

namespace bridge {

void add_program_commands(Dispatcher& dispatcher, chat_notifications::ChatNotifications& notifications,
                          dock::DockTile& dock) {
  dispatcher.add_program_command("set_dock_badge", answer_now([&dock](const Call& call) {
    auto label = optional_string(call, "label");
    if (auto* error = std::get_if<ArgumentError>(&label)) return Answer::error(error->text);
    set_dock_badge(dock, std::get<std::optional<std::string>>(label));
    return Answer::result(nullptr);
  }));

  dispatcher.add_program_command("send_chat_notification", answer_now([&notifications](const Call& call) {
    // Read in the table's order; the first bad argument rejects the request.
    constexpr std::array kNames = {"title", "body", "route", "identifier", "threadId"};
    // Sized from the name list, so `values[i]` belongs to `kNames[i]`.
    std::array<std::string, kNames.size()> values;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      auto value = required_string(call, kNames[i]);
      if (auto* error = std::get_if<ArgumentError>(&value)) return Answer::error(error->text);
      values[i] = std::move(std::get<std::string>(value));
    }
    // The values are passed by position and all are strings, so the compiler wouldn't notice a
    // swap: the order of `kNames` must match the function's parameters.
    return Answer::result(send_chat_notification(notifications, values[0], values[1], values[2], values[3], values[4]));
  }));
}

}  // namespace bridge
}  // namespace app_lib
