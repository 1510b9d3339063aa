#pragma once
// What the API needs of the realtime server: publish an event to channels, and
// take a user's sockets off channels they may no longer hear.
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
  // Remembers which user a socket was authorised for.
  virtual void noteSocketUser(std::string_view socketId, std::int64_t userId) = 0;
  // Unsubscribes the user's sockets from the channel `family` and every channel
  // under it ("private-enterprise.3" covers "private-enterprise.3.user.7").
  virtual void evictUser(std::int64_t userId, std::string_view family) = 0;
};

}  // namespace zibo::realtime
