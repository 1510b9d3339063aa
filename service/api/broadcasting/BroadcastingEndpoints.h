#pragma once
// POST /broadcasting/auth: signs a private or presence channel for a socket, only
// when the caller may listen to it, and tells the realtime server whom it signed for.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerBroadcastingEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
