/*
 * Tracks who is subscribed to what and fans events out to them. Two maps mirror each other: one
 * from socket id to that socket's channels and grants, one from channel name to its subscribers
 * and presence members. subscribe() and leave() change both sides together, and whatever takes a
 * socket off a channel goes through leave(). Events of all kinds end in deliver(), which shares
 * one frame among the receivers. Nothing here takes a lock, so calls that touch the maps must all
 * be made on one thread.
 */
#include "realtime/Hub.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace zibo::realtime {

namespace {

// The number 7 and the text "7" both give the key "7", so they count as one member. isPresent()
// relies on this when it looks up a numeric id.
std::string userKey(const nlohmann::json& userId) {
  return userId.is_string() ? userId.get<std::string>() : userId.dump();
}

}  // namespace

// The data is carried as a JSON text inside the frame, so clients decode it a second time. Invalid
// UTF-8 is replaced rather than making dump() throw.
std::string eventFrame(std::string_view event, std::string_view channel, const std::string& dataText) {
  nlohmann::json frame = {{"event", event}, {"data", dataText}};
  if (!channel.empty()) frame["channel"] = channel;
  return frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The hub keeps a plain pointer, so a subscriber must be disconnected before it is destroyed.
void Hub::connect(Subscriber& subscriber) { connections_[subscriber.socketId()].subscriber = &subscriber; }

void Hub::disconnect(Subscriber& subscriber) {
  // leave() erases from the very map this empties, so the loop takes the first entry afresh each
  // time instead of iterating.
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

  // A repeated subscription changes no counts and announces nothing; on a presence channel it
  // simply gets the current member list again.
  if (!connection.channels.contains(channelName)) {
    channel.subscribers.insert(&subscriber);
    std::optional<std::string> key;
    if (member) {
      key = userKey(member->userId);
      auto& entry = channel.members[*key];
      entry.data = *member;
      // Members are users, not sockets. A second tab raises the count from 1 to 2 in silence, and
      // member_removed goes out only when the last one leaves and the count reaches 0.
      if (++entry.sockets == 1) {
        nlohmann::json added = {{"user_id", member->userId}, {"user_info", member->userInfo}};
        auto frame = std::make_shared<const std::string>(
            eventFrame("pusher_internal:member_added", channelName, added.dump()));
        // The newcomer is left out because it learns the members from the return value.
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

// A channel already joined has room even at the limit, since joining it again adds nothing.
bool Hub::hasRoomFor(const Subscriber& subscriber, const std::string& channel) const {
  auto it = connections_.find(subscriber.socketId());
  return it == connections_.end() || it->second.channels.size() < maxChannels_ ||
         it->second.channels.contains(channel);
}

// Takes the name by value: callers may pass a key that this erases.
void Hub::leave(Connection& connection, std::string channelName) {
  // The channel must be among the connection's channels: the result of find is used unchecked, and
  // callers test for it first. The member key is copied because the erase ends the iterator's
  // life.
  auto subscription = connection.channels.find(channelName);
  const auto key = subscription->second;
  connection.channels.erase(subscription);
  ++endedSubscriptions_;
  // The grant ends with the subscription, so coming back to a channel that needs one takes a new
  // grantChannel() call.
  connection.grants.erase(channelName);

  auto channelIt = channels_.find(channelName);
  if (channelIt == channels_.end()) return;
  auto& channel = channelIt->second;
  channel.subscribers.erase(connection.subscriber);
  if (key) {
    auto member = channel.members.find(*key);
    if (member != channel.members.end() && --member->second.sockets == 0) {
      // Built before the member is erased, as it reads the id from that entry. The leaving socket
      // is already out of the subscribers, so the delivery needs no exclusion.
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
  // One job per lane, so the writes of a large channel run on every I/O thread at once while
  // this thread goes on with its own work.
  std::vector<std::vector<std::shared_ptr<Subscriber>>> byLane(lanes_.size());
  for (auto* subscriber : it->second.subscribers) {
    if (!exceptSocketId.empty() && subscriber->socketId() == exceptSocketId) continue;
    const int lane = subscriber->lane();
    // The shared pointer keeps the subscriber alive until its lane's job has run, even if it
    // disconnects meanwhile. With 4 lanes, a lane of -1 or 4 is out of range, and the frame is
    // then sent directly on this thread, as it also is when keepAlive() gives null.
    auto kept = lane >= 0 && static_cast<std::size_t>(lane) < lanes_.size() ? subscriber->keepAlive() : nullptr;
    if (kept) byLane[static_cast<std::size_t>(lane)].push_back(std::move(kept));
    else subscriber->send(frame);
  }
  for (std::size_t lane = 0; lane < byLane.size(); ++lane) {
    if (byLane[lane].empty()) continue;
    boost::asio::post(lanes_[lane], [frame, subscribers = std::move(byLane[lane])] {
      for (const auto& subscriber : subscribers) subscriber->send(frame);
    });
  }
}

void Hub::sendClientEvent(const Subscriber& from, const std::string& channel, const std::string& event,
                          const nlohmann::json& data) {
  // Unlike in eventFrame(), the data stays a JSON value here and is not wrapped in a text.
  nlohmann::json frame = {{"event", event}, {"channel", channel}, {"data", data}};
  auto connection = connections_.find(from.socketId());
  if (connection != connections_.end()) {
    auto subscription = connection->second.channels.find(channel);
    if (subscription != connection->second.channels.end() && subscription->second) {
      // The subscription found above implies that the channel exists, so this lookup does not
      // create one. The sender's id is taken from the member entry, not from what the client sent.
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
  // Serialised once for all channels; only the frame around it differs.
  const auto text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  for (const auto& channel : channels) publishText(channel, event, text, exceptSocketId);
}

void Hub::grantChannel(std::string_view socketId, const std::string& channel, const ChannelGrant& grant) {
  auto it = connections_.find(std::string(socketId));
  if (it == connections_.end()) return;
  auto& grants = it->second.grants;
  // A socket that asks for more signatures than it could use loses the unused ones first,
  // so its grants stay bounded by its channel limit.
  const auto maxGrants = 2 * maxChannels_;
  if (grants.size() >= maxGrants) std::erase_if(grants, [&](const auto& entry) {
      return !it->second.channels.contains(entry.first);
    });
  // With a channel limit of 100, the 200th stored grant triggers the clean-up at the next request.
  // A channel that already has a grant can be renewed even when the store is full.
  if (grants.size() < maxGrants || grants.contains(channel)) {
    grants[channel] = grant;
    earliestExpiry_ = std::min(earliestExpiry_, grant.expiresAt);
  }
}

// Denies in doubt: without a rights function, or when it throws, the answer is no.
bool Hub::mayJoin(std::int64_t userId, const std::string& channel) const {
  if (!rights_) return false;
  try {
    return rights_(userId, channel);
  } catch (const std::exception& e) {
    std::cerr << "[realtime] could not check the right of user " << userId << " to " << channel << ": " << e.what()
              << '\n';
    return false;
  }
}

std::int64_t Hub::epochSecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Gives the user the channel was signed for, or nullopt without a live grant. Rights are asked
// again here, as they may have changed since the signing. A grant that expires at 1000 is already
// refused at 1000, the same bound as in expireGrants().
std::optional<std::int64_t> Hub::admittedUser(const Subscriber& subscriber, const std::string& channel,
                                              std::int64_t now) {
  auto connection = connections_.find(subscriber.socketId());
  if (connection == connections_.end()) return std::nullopt;
  auto grant = connection->second.grants.find(channel);
  if (grant == connection->second.grants.end()) return std::nullopt;
  const auto& granted = grant->second;
  if (granted.expiresAt <= now || !mayJoin(granted.userId, channel)) return std::nullopt;
  return granted.userId;
}

void Hub::recheckAccess(std::int64_t userId) {
  for (auto& [socketId, connection] : connections_) {
    // Collected first, because leave() erases from the grants being walked. Grants not yet used
    // are left alone: admittedUser() checks the rights when they are.
    std::vector<std::string> lost;
    for (const auto& [channel, grant] : connection.grants)
      if (grant.userId == userId && connection.channels.contains(channel) && !mayJoin(userId, channel))
        lost.push_back(channel);
    for (const auto& channel : lost) leave(connection, channel);
  }
}

// Ends the matching grants on every connection, used or not. The reconnect comes once per socket,
// after all its channels are gone, and only if it was on one of them. reconnect() must not call
// disconnect() from within this loop, since that would erase the entry the loop stands on.
template <class Predicate>
void Hub::dropGrants(Predicate ended) {
  for (auto& [socketId, connection] : connections_) {
    std::vector<std::string> gone;
    for (const auto& [channel, grant] : connection.grants)
      if (ended(grant)) gone.push_back(channel);
    bool leftAny = false;
    for (const auto& channel : gone) {
      if (connection.channels.contains(channel)) {
        leave(connection, channel);  // takes the grant with it
        leftAny = true;
      } else {
        connection.grants.erase(channel);
      }
    }
    if (leftAny) connection.subscriber->reconnect();
  }
}

void Hub::revokeTokens(const std::vector<std::int64_t>& tokenIds) {
  if (tokenIds.empty()) return;
  const std::unordered_set<std::int64_t> ended(tokenIds.begin(), tokenIds.end());
  dropGrants([&](const ChannelGrant& grant) { return ended.contains(grant.tokenId); });
}

void Hub::expireGrants(std::int64_t now) {
  // Makes most timer ticks cheap. The stored time may be too early, since leave() and
  // revokeTokens() do not raise it, but that costs only a scan that finds nothing.
  if (now < earliestExpiry_) return;
  dropGrants([now](const ChannelGrant& grant) { return grant.expiresAt <= now; });
  // Worked out anew from the grants that remain. With none left it stays at the maximum, and later
  // calls return at once until grantChannel() lowers it.
  earliestExpiry_ = std::numeric_limits<std::int64_t>::max();
  for (const auto& [socketId, connection] : connections_)
    for (const auto& [channel, grant] : connection.grants) earliestExpiry_ = std::min(earliestExpiry_, grant.expiresAt);
}

bool Hub::isPresent(std::string_view presenceChannel, std::int64_t userId) const {
  auto it = channels_.find(std::string(presenceChannel));
  return it != channels_.end() && it->second.members.contains(std::to_string(userId));
}

std::size_t Hub::subscriberCount(const std::string& channel) const {
  auto it = channels_.find(channel);
  return it == channels_.end() ? 0 : it->second.subscribers.size();
}

}  // namespace zibo::realtime
