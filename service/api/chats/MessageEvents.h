#pragma once
// How a new message reaches people: its record on the chat's channel, and each other
// participant's new unread counts (the chat's and their total) on their user channel, what
// their sidebars, badges and alerts show.
#include "api/ServiceContext.h"

#include <nlohmann/json.hpp>

namespace zibo::api {

// Publishes a stored message: `chat.message.sent` (or `chat.system.event` for system
// messages) on the chat's channel, `chat.message.received` to every other participant.
// Returns the record it sent.
nlohmann::json announceNewMessage(ServiceContext& ctx, const store::Chat& chat, const store::StoredMessage& message);

}  // namespace zibo::api
