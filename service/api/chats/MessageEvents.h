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

// All that a person's new message sets off: the announcement above, and the notifications
// of the people it mentions (`mentions`: user ids and "all", as stored). Call it once the
// message is committed. Returns the record it sent.
nlohmann::json deliverNewMessage(ServiceContext& ctx, const store::Chat& chat, const store::User& author,
                                 const store::StoredMessage& message, const nlohmann::json& mentions);

}  // namespace zibo::api
