#pragma once
// The members of an environment and their roles: listing, adding, changing a role and removing.
// Managing needs rank 3, and rank 4 where an owner is concerned (an owner's row, or granting
// "owner"); the last owner stays.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerEnvironmentMemberEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
