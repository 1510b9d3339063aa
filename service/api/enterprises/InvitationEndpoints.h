#pragma once
// Invitations to join an enterprise: by e-mail and by open link, their list, resending and
// revoking, and accepting or refusing them.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerInvitationEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
