#pragma once
// The signed-in caller, from the bearer token.
#include "api/ServiceContext.h"
#include "http/Request.h"

namespace zibo::api {

struct CurrentUser {
  store::User user;
  std::string token;
};

// 401 without a valid, unexpired token.
CurrentUser requireUser(ServiceContext& ctx, const http::ApiRequest& request);

}  // namespace zibo::api
