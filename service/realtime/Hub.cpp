#include "realtime/Hub.h"

namespace zibo::realtime {

namespace {

std::string userKey(const nlohmann::json& userId) {
  return userId.is_string() ? userId.get<std::string>() : userId.dump();
}


}  // namespace

std::string eventFrame(std::string_view event, std::string_view channel, const std::string& dataText) {
  nlohmann::json frame = {{"event", event}, {"data", dataText}};
  if (!channel.empty()) frame["channel"] = channel;
  return frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Hub::connect(Subscriber& subscriber) { connections_[subscriber.socketId()].subscriber = &subscriber; }

void Hub::disconnect(Subscriber& subscriber) {
  auto it = connections_.find(subscriber.socketId());
  if (it == connections_.end()) return;
  while (!it->second.channels.empty()) leave(it->second, it->second.channels.begin()->first);
  connections_.erase(it);
}

std::string Hub::subscribe(Subscriber& subscriber, const std::string& channelName,
                           const std::optional<PresenceMember>& member) {
  auto& connection = connections_[subscriber.socketId()];
  connection.subscriber = &subscriber;
  auto& channel = channels_[channelName];

  if (!connection.channels.contains(channelName)) {
    channel.subscribers.insert(&subscriber);
    std::optional<std::string> key;
    if (member) {
      key = userKey(member->userId);
      auto& entry = channel.members[*key];
      entry.data = *member;
      if (++entry.sockets == 1) {
        nlohmann::json added = {{"user_id", member->userId}, {"user_info", member->userInfo}};
        auto frame = std::make_shared<const std::string>(
            eventFrame("pusher_internal:member_added", channelName, added.dump()));
        deliver(channelName, frame, subscriber.socketId());
      }
    }
    connection.channels[channelName] = key;
  }

  if (!member) return "{}";
  nlohmann::json ids = nlohmann::json::array();
  nlohmann::json hash = nlohmann::json::object();
  for (const auto& [key, entry] : channel.members) {
    ids.push_back(entry.data.userId);
    hash[key] = entry.data.userInfo;
  }
  return nlohmann::json{{"presence", {{"ids", ids}, {"hash", hash}, {"count", channel.members.size()}}}}.dump();
}

void Hub::unsubscribe(Subscriber& subscriber, const std::string& channel) {
  auto it = connections_.find(subscriber.socketId());
  if (it != connections_.end() && it->second.channels.contains(channel)) leave(it->second, channel);
}

bool Hub::isSubscribed(const Subscriber& subscriber, const std::string& channel) const {
  auto it = connections_.find(subscriber.socketId());
  return it != connections_.end() && it->second.channels.contains(channel);
}

// Takes the name by value: callers may pass a key that this erases.
void Hub::leave(Connection& connection, std::string channelName) {
  auto subscription = connection.channels.find(channelName);
  const auto key = subscription->second;
  connection.channels.erase(subscription);

  auto channelIt = channels_.find(channelName);
  if (channelIt == channels_.end()) return;
  auto& channel = channelIt->second;
  channel.subscribers.erase(connection.subscriber);
  if (key) {
    auto member = channel.members.find(*key);
    if (member != channel.members.end() && --member->second.sockets == 0) {
      nlohmann::json removed = {{"user_id", member->second.data.userId}};
      channel.members.erase(member);
      auto frame = std::make_shared<const std::string>(
          eventFrame("pusher_internal:member_removed", channelName, removed.dump()));
      deliver(channelName, frame, {});
    }
  }
  if (channel.subscribers.empty()) channels_.erase(channelIt);
}

void Hub::deliver(const std::string& channelName, const std::shared_ptr<const std::string>& frame,
                  std::string_view exceptSocketId) {
  auto it = channels_.find(channelName);
  if (it == channels_.end()) return;
  for (auto* subscriber : it->second.subscribers)
    if (exceptSocketId.empty() || subscriber->socketId() != exceptSocketId) subscriber->send(frame);
}

void Hub::sendClientEvent(const Subscriber& from, const std::string& channel, const std::string& event,
                          const nlohmann::json& data) {
  nlohmann::json frame = {{"event", event}, {"channel", channel}, {"data", data}};
  auto connection = connections_.find(from.socketId());
  if (connection != connections_.end()) {
    auto subscription = connection->second.channels.find(channel);
    if (subscription != connection->second.channels.end() && subscription->second) {
      auto& members = channels_[channel].members;
      if (auto member = members.find(*subscription->second); member != members.end())
        frame["user_id"] = member->second.data.userId;
    }
  }
  deliver(channel, std::make_shared<const std::string>(frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)),
          from.socketId());
}

void Hub::publishText(const std::string& channel, std::string_view event, const std::string& dataText,
                      std::string_view exceptSocketId) {
  deliver(channel, std::make_shared<const std::string>(eventFrame(event, channel, dataText)), exceptSocketId);
}

void Hub::publish(const std::vector<std::string>& channels, std::string_view event, const nlohmann::json& data,
                  std::string_view exceptSocketId) {
  const auto text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  for (const auto& channel : channels) publishText(channel, event, text, exceptSocketId);
}

void Hub::noteSocketUser(std::string_view socketId, std::int64_t userId) {
  auto it = connections_.find(std::string(socketId));
  if (it != connections_.end()) it->second.authorisedUsers.insert(userId);
}

void Hub::evictUser(std::int64_t userId, std::string_view family) {
  for (auto& [socketId, connection] : connections_) {
    if (!connection.authorisedUsers.contains(userId)) continue;
    std::vector<std::string> doomed;
    for (const auto& [name, key] : connection.channels) {
      std::string_view n = name;
      if (n == family || (n.starts_with(family) && n.size() > family.size() && n[family.size()] == '.'))
        doomed.push_back(name);
    }
    for (const auto& name : doomed) leave(connection, name);
  }
}

std::size_t Hub::subscriberCount(const std::string& channel) const {
  auto it = channels_.find(channel);
  return it == channels_.end() ? 0 : it->second.subscribers.size();
}

}  // namespace zibo::realtime
