#pragma once
// Incoming webhooks of channels: their management by the channel's admins, the enterprise's
// list, and the address outside tools post to (`/hooks/chat/{secret}`), where the secret in
// the address is the only credential.
#include "api/ServiceContext.h"
#include "http/Router.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zibo::api {

void registerWebhookEndpoints(http::Router& router, ServiceContext& ctx);

// Posts to a webhook are small; a larger body is refused while it arrives. `apiPath` is a
// canonical path (see http::RequestTarget) under /api.
std::optional<std::size_t> webhookBodyLimit(std::string_view apiPath);

// A canonical request path fit for logs: a webhook's secret is replaced by "***".
std::string redactedPath(std::string_view path);

}  // namespace zibo::api
