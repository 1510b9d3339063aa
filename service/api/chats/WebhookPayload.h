#pragma once
// What an outside tool posts to a channel's webhook, read into the card the channel shows.
// Known fields (title, message or text, status, source, event, type, url, timestamp, meta)
// make the card; any other field joins `meta`. Texts are cut to their limits and lose
// control characters; a `url` that is not http or https is dropped. Nothing is ever
// interpreted as markup: the client renders every field as text.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>

namespace zibo::api {

struct WebhookCard {
  nlohmann::json card;    // source, event, type, status, title, message, meta, timestamp, url
  nlohmann::json system;  // kind "webhook" with webhook_source, webhook_event, webhook_type, webhook_status
  std::string text;       // "**title** ✅ message": the searchable summary and the list preview
};

struct WebhookPayloadError {
  std::string message;
};

// `fallbackSource` names the source when the payload does not (the webhook's own name).
// Fails when the payload says nothing to show.
std::variant<WebhookCard, WebhookPayloadError> readWebhookPayload(const nlohmann::json& body,
                                                                  const std::optional<std::string>& fallbackSource);

}  // namespace zibo::api
