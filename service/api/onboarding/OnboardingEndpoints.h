#pragma once
// The first-run wizard of a new account: its status, each step (the enterprise, inviting
// colleagues, the first environment with its stages) and completion.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerOnboardingEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
