/*
 * Decides from the request's Origin whether a browser page may read an answer, and writes the
 * matching headers. Both ordinary answers and preflights go through addCorsHeaders, so they follow
 * the same origin test. A refused origin gets no error, just an answer without permission headers,
 * which the browser then blocks.
 */
#include "http/Cors.h"

namespace zibo::http {

namespace {
bool isPort(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool isLoopbackOrigin(std::string_view origin, std::string_view hostPrefix) {
  if (!origin.starts_with(hostPrefix)) return false;
  auto rest = origin.substr(hostPrefix.size());
  return rest.empty() || (rest.front() == ':' && isPort(rest.substr(1)));
}
}  // namespace

bool isAllowedOrigin(std::string_view origin) {
  return origin == "zibo://localhost" || isLoopbackOrigin(origin, "http://localhost") ||
         isLoopbackOrigin(origin, "http://127.0.0.1");
}

void addCorsHeaders(Response& response, std::string_view origin) {
  // Set even for refused origins, since a shared cache must not reuse one origin's answer for
  // another.
  response.set(beast_http::field::vary, "Origin");
  if (!isAllowedOrigin(origin)) return;
  // The origin is echoed because browsers reject "*" on requests with credentials.
  response.set(beast_http::field::access_control_allow_origin, origin);
  response.set(beast_http::field::access_control_allow_credentials, "true");
}

Response preflightResponse(const Message& request) {
  Response response{beast_http::status::no_content, request.version()};
  const auto origin = std::string(request[beast_http::field::origin]);
  addCorsHeaders(response, origin);
  if (isAllowedOrigin(origin)) {
    response.set(beast_http::field::access_control_allow_methods, "GET, POST, PUT, PATCH, DELETE, OPTIONS");
    response.set(beast_http::field::access_control_allow_headers,
                 "Authorization, Content-Type, Accept, Accept-Language, X-Requested-With, "
                 "X-Enterprise-Id, X-Environment-Id, X-Socket-Id");
    response.set(beast_http::field::access_control_max_age, "600");
  }
  response.keep_alive(request.keep_alive());
  response.prepare_payload();
  return response;
}

}  // namespace zibo::http
