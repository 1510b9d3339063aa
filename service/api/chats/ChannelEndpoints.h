#pragma once
// Channel management: creating channels, their name, description and settings, members and
// their roles, and leaving.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerChannelEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
