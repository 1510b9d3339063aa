#pragma once
// Messages scheduled for later: scheduling one (with its files), the author's lists per chat
// and per enterprise, and cancelling one that is still pending.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerScheduledMessageEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
