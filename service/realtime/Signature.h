#pragma once
// The signatures of the realtime protocol: channel authorisations
// ("key:HMAC-SHA256(secret, socket_id:channel[:channel_data])") and signed calls
// of the HTTP events API.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zibo::realtime {

// "<digits>.<digits>", as handed out at connection.
bool isValidSocketId(std::string_view socketId);

std::string channelSignature(std::string_view secret, std::string_view socketId, std::string_view channel,
                             std::optional<std::string_view> channelData = std::nullopt);
std::string channelAuth(std::string_view key, std::string_view secret, std::string_view socketId,
                        std::string_view channel, std::optional<std::string_view> channelData = std::nullopt);
bool verifyChannelAuth(std::string_view key, std::string_view secret, std::string_view auth, std::string_view socketId,
                       std::string_view channel, std::optional<std::string_view> channelData);

// The text an events API call signs: method, path and the raw query pairs other
// than auth_signature, sorted by key and joined by "&", on three lines.
std::string eventsApiStringToSign(std::string_view method, std::string_view path, std::string_view rawQuery);

// Why an events API call must be refused, or nullopt when its key, timestamp
// (within 600 s of `now`), body_md5 and auth_signature are right.
std::optional<std::string> eventsApiProblem(std::string_view key, std::string_view secret, std::string_view method,
                                            std::string_view path, std::string_view rawQuery, std::string_view body,
                                            std::int64_t now);

}  // namespace zibo::realtime
