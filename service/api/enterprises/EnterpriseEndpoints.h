#pragma once
// Enterprises as the session sees them: creating one, one enterprise, the user's
// list, the last and current enterprise, switching, and the members with their roles.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerEnterpriseEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
