#pragma once
// Sign-in and sign-out, the e-mailed sign-in link, password reset, and the role check:
// /auth, /auth/logout, /auth/exchange-code, /auth/reset-password, /auth/change-password, /auth/permission.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerAuthEndpoints(http::Router& router, ServiceContext& ctx);

// The answer of a successful sign-in: `user`, a new `token` and the `role` in the
// enterprise the user works in.
nlohmann::json signedInAnswer(ServiceContext& ctx, const store::User& user);

}  // namespace zibo::api
