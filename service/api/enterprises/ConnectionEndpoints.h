#pragma once
// Connections between enterprises: inviting another enterprise's owner, the invitations sent
// and received, accepting or refusing them, the shared members, and ending a connection.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerConnectionEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
