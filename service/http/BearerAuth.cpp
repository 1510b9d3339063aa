/*
 * Turns raw header text into optional values, so a missing header and an unusable one look the
 * same to the caller; whether a token or id is genuine is not checked here.
 */
#include "http/BearerAuth.h"

namespace zibo::http {

std::optional<std::string> bearerToken(const ApiRequest& request) {
  auto header = request.header(beast_http::field::authorization);
  constexpr std::string_view scheme = "Bearer ";
  // The scheme with its space is seven characters; a longer header is needed, which also keeps the
  // indexing below in range.
  if (header.size() <= scheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(header[i])) != std::tolower(static_cast<unsigned char>(scheme[i])))
      return std::nullopt;
  auto token = header.substr(scheme.size());
  while (!token.empty() && token.front() == ' ') token.erase(token.begin());
  while (!token.empty() && token.back() == ' ') token.pop_back();
  // A script that joins a missing token into the header sends these words as text.
  if (token.empty() || token == "null" || token == "undefined") return std::nullopt;
  return token;
}

TenantScope tenantScope(const ApiRequest& request) {
  TenantScope scope;
  if (auto v = request.header("X-Enterprise-Id"); !v.empty()) scope.enterpriseUuid = v;
  if (auto v = request.header("X-Environment-Id"); !v.empty()) scope.environmentUuid = v;
  return scope;
}

}  // namespace zibo::http
