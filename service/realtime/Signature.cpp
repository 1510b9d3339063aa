/*
 * Builds and checks the HMAC-SHA256 signatures that authorise channel subscriptions and HTTP
 * events API calls. For channels, signing and verifying share one path: channelAuth wraps
 * channelSignature, and verifyChannelAuth recomputes that text and compares. For API calls,
 * eventsApiProblem checks the query fields and then signs the output of eventsApiStringToSign. The
 * functions keep no state, so the caller supplies the secret and the current time.
 */
#include "realtime/Signature.h"

#include "http/Query.h"
#include "security/Digest.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zibo::realtime {

bool isValidSocketId(std::string_view socketId) {
  // "12.34" passes; ".34", "12." and "1234" fail here, and "1.2.3" fails in the loop, which
  // exempts just the first dot. No colon can pass, so a valid id cannot shift the ":" boundaries
  // of the text channelSignature signs.
  auto dot = socketId.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == socketId.size() || socketId.size() > 40) return false;
  for (std::size_t i = 0; i < socketId.size(); ++i)
    if (i != dot && (socketId[i] < '0' || socketId[i] > '9')) return false;
  return true;
}

std::string channelSignature(std::string_view secret, std::string_view socketId, std::string_view channel,
                             std::optional<std::string_view> channelData) {
  std::string message;
  message.append(socketId).append(":").append(channel);
  // Absent and empty channel data sign differently: "1.2:private-a" without data, "1.2:private-a:"
  // with an empty text.
  if (channelData) message.append(":").append(*channelData);
  return security::hmacSha256Hex(secret, message);
}

std::string channelAuth(std::string_view key, std::string_view secret, std::string_view socketId,
                        std::string_view channel, std::optional<std::string_view> channelData) {
  return std::string(key) + ":" + channelSignature(secret, socketId, channel, channelData);
}

bool verifyChannelAuth(std::string_view key, std::string_view secret, std::string_view auth, std::string_view socketId,
                       std::string_view channel, std::optional<std::string_view> channelData) {
  return security::constantTimeEquals(auth, channelAuth(key, secret, socketId, channel, channelData));
}

std::string eventsApiStringToSign(std::string_view method, std::string_view path, std::string_view rawQuery) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // Values stay exactly as sent, without URL decoding, while keys are lower-cased.
  // "b=2&A=1&auth_signature=x" becomes "a=1&b=2", and a key without "=" is signed as "key=".
  while (!rawQuery.empty()) {
    auto amp = rawQuery.find('&');
    auto pair = rawQuery.substr(0, amp);
    rawQuery = amp == std::string_view::npos ? std::string_view{} : rawQuery.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    std::string key(pair.substr(0, eq));
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (key == "auth_signature") continue;
    pairs.emplace_back(key, eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1)));
  }
  // Pairs compare by key and then by value, so repeated keys also get a fixed order whatever order
  // they arrived in.
  std::sort(pairs.begin(), pairs.end());
  std::string query;
  for (const auto& [k, v] : pairs) {
    if (!query.empty()) query += '&';
    query += k + "=" + v;
  }
  return std::string(method) + "\n" + std::string(path) + "\n" + query;
}

std::optional<std::string> eventsApiProblem(std::string_view key, std::string_view secret, std::string_view method,
                                            std::string_view path, std::string_view rawQuery, std::string_view body,
                                            std::int64_t now) {
  auto query = http::parseQuery(rawQuery);
  auto field = [&](const char* name) {
    auto it = query.find(name);
    return it == query.end() ? std::string{} : it->second;
  };
  if (field("auth_key") != key) return "Unknown auth_key";
  if (field("auth_version") != "1.0") return "Unsupported auth_version";
  const auto timestamp = field("auth_timestamp");
  std::int64_t when = 0;
  // A missing auth_timestamp arrives here as an empty string, for which stoll throws, as it does
  // for a number out of range.
  try {
    when = std::stoll(timestamp);
  } catch (const std::exception&) {
    return "Invalid auth_timestamp";
  }
  if (when < now - 600 || when > now + 600) return "Timestamp expired: the server time and auth_timestamp differ by more than 600 s";
  // The signature does not cover the body itself. It covers body_md5 as one of the query pairs, so
  // this comparison is what ties the body to the signature.
  if (!body.empty() && !security::constantTimeEquals(field("body_md5"), security::md5Hex(body)))
    return "Invalid body_md5";
  const auto expected = security::hmacSha256Hex(secret, eventsApiStringToSign(method, path, rawQuery));
  if (!security::constantTimeEquals(field("auth_signature"), expected)) return "Invalid signature";
  return std::nullopt;
}

}  // namespace zibo::realtime
