#pragma once
// The signed-in caller, from the bearer token.
#include "api/ServiceContext.h"
#include "http/Request.h"

#include <optional>

namespace zibo::api {

struct CurrentUser {
  store::User user;
  std::string token;
};

// 401 without a valid, unexpired token.
CurrentUser requireUser(ServiceContext& ctx, const http::ApiRequest& request);
// The caller when the request carries a valid token; pages open to everyone use this.
std::optional<CurrentUser> optionalUser(ServiceContext& ctx, const http::ApiRequest& request);

}  // namespace zibo::api
