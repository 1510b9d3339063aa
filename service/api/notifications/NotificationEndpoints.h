#pragma once
// The notification centre (list, read, archive) and the notification preferences.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerNotificationEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
