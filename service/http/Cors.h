#pragma once
// Cross-origin rules: the desktop shell's page origin and local development
// origins may call the API with credentials; nothing else gets CORS headers.
#include "http/Request.h"

#include <string_view>

namespace zibo::http {

// zibo://localhost, and http://localhost or http://127.0.0.1 on any port.
bool isAllowedOrigin(std::string_view origin);

void addCorsHeaders(Response& response, std::string_view origin);

// The answer to an OPTIONS preflight.
Response preflightResponse(const Message& request);

}  // namespace zibo::http
