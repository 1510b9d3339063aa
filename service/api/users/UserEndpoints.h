#pragma once
// The account itself: sign-up, profile and photo, e-mail verification and change,
// password change, icon colour, language, and the affiliate link.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerUserEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
