#pragma once
// Enterprises as the session and the enterprises page see them: creating, editing, deleting
// and restoring one, its avatar, the user's lists and overview, the last and current
// enterprise, and switching.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerEnterpriseEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
