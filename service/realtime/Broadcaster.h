#pragma once
// What the API needs of the realtime server: publish an event to channels, and keep
// private and presence subscriptions tied to the rights that allowed them.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zibo::realtime {

class Broadcaster {
 public:
  virtual ~Broadcaster() = default;
  virtual void publish(const std::vector<std::string>& channels, std::string_view event,
                       const nlohmann::json& data, std::string_view exceptSocketId = {}) = 0;
  // /broadcasting/auth signed `channel` for the socket on behalf of the user: a subscription
  // with that signature is accepted only while the user may still join the channel.
  virtual void grantChannel(std::string_view socketId, const std::string& channel, std::int64_t userId) = 0;
  // To be called after any change that may end a user's right to channels (removal from an
  // enterprise, a role change, environment access taken away): every socket of that user
  // leaves the channels it may no longer join.
  virtual void recheckAccess(std::int64_t userId) = 0;
  // Whether the user is on the presence channel right now (with any socket).
  virtual bool isPresent(std::string_view presenceChannel, std::int64_t userId) const = 0;
};

}  // namespace zibo::realtime
