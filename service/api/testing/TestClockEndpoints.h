#pragma once
// For tests only (--test-clock): moves the clock scheduled messages are due by, so that a
// test can make one due without waiting for it.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerTestClockEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
