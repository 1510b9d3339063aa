/*
 * Finds the signed-in caller from a request's bearer token; requireUser throws when there is none,
 * and optionalUser builds on it to give an empty result instead.
 */
#include "api/CurrentUser.h"

#include "http/ApiError.h"
#include "http/BearerAuth.h"

namespace zibo::api {

CurrentUser requireUser(ServiceContext& ctx, const http::ApiRequest& request) {
  auto token = http::bearerToken(request);
  if (!token) throw http::ApiError::unauthenticated();
  auto user = ctx.users.findByAccessToken(*token);
  if (!user) throw http::ApiError::unauthenticated();
  return {std::move(*user), std::move(*token)};
}

// An unknown token counts as signed out, but exceptions other than ApiError still reach the
// caller.
std::optional<CurrentUser> optionalUser(ServiceContext& ctx, const http::ApiRequest& request) {
  if (!http::bearerToken(request)) return std::nullopt;
  try {
    return requireUser(ctx, request);
  } catch (const http::ApiError&) {
    return std::nullopt;
  }
}

}  // namespace zibo::api
