#pragma once
// The members of an enterprise: the list, role changes, removal and leaving, and handing a
// departing member's work to another member.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerMemberEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
