#pragma once
// Reads the caller's credentials and tenant scope from the request headers.
#include "http/Request.h"

#include <optional>
#include <string>

namespace zibo::http {

// The token of "Authorization: Bearer <token>", if well-formed.
std::optional<std::string> bearerToken(const ApiRequest& request);

// X-Enterprise-Id / X-Environment-Id: an absent or empty header means no scope.
struct TenantScope {
  std::optional<std::string> enterpriseUuid;
  std::optional<std::string> environmentUuid;
};
TenantScope tenantScope(const ApiRequest& request);

}  // namespace zibo::http
