#pragma once
// Who may listen to which realtime channel. This one rule decides what /broadcasting/auth
// signs, whether the realtime server admits a private or presence subscription (the
// signature only proves who asked, and when), and which channels a user loses when a
// right ends.
#include "api/ServiceContext.h"

#include <cstdint>
#include <string>

namespace zibo::api {

// Whether the user may join the channel (by name) now. A new kind of channel gets a case
// in realtime::parseAppChannel and a rule in this function.
bool mayJoinChannel(ServiceContext& ctx, std::int64_t userId, const std::string& channel);

}  // namespace zibo::api
