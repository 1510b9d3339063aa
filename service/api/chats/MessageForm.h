#pragma once
// What a send carries besides its files, read from a form (`content[text]`) or a JSON body
// (`content.text`): the text, the sender's nonce, the message replied to and the mentions.
// Shared by sends, forwards, audio clips and scheduled messages.
#include "api/ServiceContext.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zibo::api {

constexpr std::size_t kMaxTextCharacters = 20'000;

// The message text; absent is empty. 422 when it is not valid UTF-8 text or too long.
std::string messageText(const nlohmann::json& body);
bool isBlank(std::string_view text);

// The sender's id for this send, which makes a retried send return the first message.
std::optional<std::string> nonceOf(const nlohmann::json& body);

// Mentioned user ids and "all", as the composer sends them; null when there are none.
nlohmann::json mentionsOf(const nlohmann::json& body);

// An optional positive id field (absent, null or empty is none); 422 when malformed.
std::optional<std::int64_t> optionalIdField(const nlohmann::json& body, const std::string& field);

// The `parent_id` of a reply, checked to be a message of this chat (422 otherwise).
std::optional<std::int64_t> replyTargetOf(ServiceContext& ctx, const nlohmann::json& body, std::int64_t chatId);

}  // namespace zibo::api
