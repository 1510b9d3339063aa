#pragma once
// POST /broadcasting/auth: signs a private or presence channel for a socket, only
// when the caller may listen to it.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerBroadcastingEndpoints(http::Router& router, ServiceContext& ctx);

// Whether the user may join the channel (by name).
bool mayJoinChannel(ServiceContext& ctx, const store::User& user, const std::string& channel);

}  // namespace zibo::api
