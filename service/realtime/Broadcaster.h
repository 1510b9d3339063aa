#pragma once
// What the API needs of the realtime server: publish an event to channels, and keep
// private and presence subscriptions tied to the rights and the sign-in that allowed them.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zibo::realtime {

// Whom /broadcasting/auth signed a channel for: the user, the access token they asked with
// (its row id; the token itself stays with its owner) and when that token expires.
struct ChannelGrant {
  std::int64_t userId = 0;
  std::int64_t tokenId = 0;
  std::int64_t expiresAt = 0;  // epoch seconds
};

class Broadcaster {
 public:
  virtual ~Broadcaster() = default;
  virtual void publish(const std::vector<std::string>& channels, std::string_view event,
                       const nlohmann::json& data, std::string_view exceptSocketId = {}) = 0;
  // /broadcasting/auth signed `channel` for the socket on behalf of the user: a subscription
  // with that signature is accepted only while the user may still join the channel and the
  // token it was asked with is still valid.
  virtual void grantChannel(std::string_view socketId, const std::string& channel, const ChannelGrant& grant) = 0;
  // To be called after any change that may end a user's right to channels (removal from an
  // enterprise, a role change, environment access taken away): every socket of that user
  // leaves the channels it may no longer join.
  virtual void recheckAccess(std::int64_t userId) = 0;
  // To be called once tokens have ended (sign-out, sign-out of other sessions, a password
  // change or reset): every socket leaves the channels those tokens signed for it, their
  // signatures admit it to nothing more, and a socket that lost channels is made to
  // reconnect, so that its client asks for them again with the token it holds now.
  virtual void revokeTokens(const std::vector<std::int64_t>& tokenIds) = 0;
  // Whether the user is on the presence channel right now (with any socket).
  virtual bool isPresent(std::string_view presenceChannel, std::int64_t userId) const = 0;
};

}  // namespace zibo::realtime
