/*
 * Declares the command bodies apart from their registration, so they can be called with plain
 * values and no dispatcher.
 */
#pragma once
// The program's own bridge commands: `set_dock_badge` and `send_chat_notification`.
#include <optional>
#include <string>

#include "bridge/dispatcher.h"
#include "chat_notifications/chat_notifications.h"
#include "dock/dock_tile.h"

namespace app_lib {

// Bodies of the two commands.
void set_dock_badge(dock::DockTile& dock, const std::optional<std::string>& label);
// The result is true whenever the call returns, so it says nothing about display.
bool send_chat_notification(chat_notifications::ChatNotifications& service, const std::string& title,
                            const std::string& body, const std::string& route, const std::string& identifier,
                            const std::string& thread_id);

namespace bridge {
// Keeps references to both services in the registered handlers.
void add_program_commands(Dispatcher& dispatcher, chat_notifications::ChatNotifications& notifications,
                          dock::DockTile& dock);
}

}  // namespace app_lib
