#pragma once
// The registry of connected sockets and channels: subscriptions, presence member
// lists, the channel signatures handed out per socket, and fan-out of events. Runs on
// the service's event-loop thread; the sockets themselves live on I/O threads (lanes),
// and an event reaches each lane as one job that writes to that lane's sockets.
#include "realtime/Broadcaster.h"

#include <boost/asio/any_io_executor.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace zibo::realtime {

// One connected socket, as the hub sees it.
class Subscriber {
 public:
  virtual ~Subscriber() = default;
  virtual const std::string& socketId() const = 0;
  // Called on the subscriber's lane (or at once when it has none).
  virtual void send(std::shared_ptr<const std::string> frame) = 0;
  // The I/O thread the socket lives on, as an index into the hub's lanes; -1 for none.
  virtual int lane() const { return -1; }
  // Keeps the subscriber alive while a delivery job for it waits on its lane.
  virtual std::shared_ptr<Subscriber> keepAlive() { return nullptr; }
  // Called on the hub's thread once the socket has been taken off channels because the token
  // that signed them ended: the client is to connect again, which is the protocol's only way
  // to make it subscribe afresh with the credentials it holds now (a client believes itself
  // still subscribed, and would never ask again).
  virtual void reconnect() {}
};

struct PresenceMember {
  nlohmann::json userId;  // as the channel data gave it (number or text)
  nlohmann::json userInfo;
};

// Whether a user may be on a channel now; the service's rules, asked at every private and
// presence subscription and again when rights change.
using ChannelRights = std::function<bool(std::int64_t userId, const std::string& channel)>;

class Hub : public Broadcaster {
 public:
  static constexpr std::size_t kDefaultMaxChannelsPerConnection = 1000;

  explicit Hub(std::size_t maxChannelsPerConnection = kDefaultMaxChannelsPerConnection)
      : maxChannels_(maxChannelsPerConnection) {}

  // Without rights, no private or presence subscription is admitted.
  void setChannelRights(ChannelRights rights) { rights_ = std::move(rights); }
  // The executors of the I/O threads that subscribers name by `lane()`.
  void setLanes(std::vector<boost::asio::any_io_executor> lanes) { lanes_ = std::move(lanes); }

  void connect(Subscriber& subscriber);
  void disconnect(Subscriber& subscriber);

  // Subscribes (again, harmlessly) and returns the data of the
  // subscription_succeeded message: "{}" or the presence member list.
  std::string subscribe(Subscriber& subscriber, const std::string& channel,
                        const std::optional<PresenceMember>& member);
  void unsubscribe(Subscriber& subscriber, const std::string& channel);
  bool isSubscribed(const Subscriber& subscriber, const std::string& channel) const;
  // Whether the socket may subscribe to the channel without passing its limit of channels
  // (a channel it is already on always fits).
  bool hasRoomFor(const Subscriber& subscriber, const std::string& channel) const;
  std::size_t maxChannelsPerConnection() const { return maxChannels_; }

  // A client event from `from` to the channel's other subscribers; on presence
  // channels it carries the sender's user_id.
  void sendClientEvent(const Subscriber& from, const std::string& channel, const std::string& event,
                       const nlohmann::json& data);
  // An event whose data is already the text to deliver.
  void publishText(const std::string& channel, std::string_view event, const std::string& dataText,
                   std::string_view exceptSocketId = {});

  void publish(const std::vector<std::string>& channels, std::string_view event, const nlohmann::json& data,
               std::string_view exceptSocketId = {}) override;
  void grantChannel(std::string_view socketId, const std::string& channel, const ChannelGrant& grant) override;
  void recheckAccess(std::int64_t userId) override;
  // The channels go at once; a socket that was on any of them is then asked to reconnect.
  void revokeTokens(const std::vector<std::int64_t>& tokenIds) override;
  // Tokens expire without anyone ending them: every grant whose token has expired by `now`
  // (epoch seconds) goes as if revoked. Cheap until the first expiry is due.
  void expireGrants(std::int64_t now);
  // The user a private or presence channel was signed for on this socket, when that
  // user may still join it and the token it was signed with has not expired by `now`.
  std::optional<std::int64_t> admittedUser(const Subscriber& subscriber, const std::string& channel,
                                           std::int64_t now = epochSecondsNow());
  static std::int64_t epochSecondsNow();
  bool isPresent(std::string_view presenceChannel, std::int64_t userId) const override;

  std::size_t connectionCount() const { return connections_.size(); }
  // How many subscriptions have ended since the start (a measure of memory freed).
  std::size_t endedSubscriptions() const { return endedSubscriptions_; }
  std::size_t subscriberCount(const std::string& channel) const;

 private:
  struct Member {
    PresenceMember data;
    int sockets = 0;
  };
  struct Channel {
    std::unordered_set<Subscriber*> subscribers;
    std::map<std::string, Member> members;  // by user id text
  };
  struct Connection {
    Subscriber* subscriber = nullptr;
    std::map<std::string, std::optional<std::string>> channels;  // name -> presence user key
    std::map<std::string, ChannelGrant> grants;                   // signed channel -> whom for
  };

  void deliver(const std::string& channel, const std::shared_ptr<const std::string>& frame,
               std::string_view exceptSocketId);
  void leave(Connection& connection, std::string channel);
  // Ends the grants that `ended` picks and the subscriptions they admitted; sockets that lost
  // a subscription are asked to reconnect.
  template <class Predicate>
  void dropGrants(Predicate ended);
  bool mayJoin(std::int64_t userId, const std::string& channel) const;

  std::size_t maxChannels_;
  ChannelRights rights_;
  std::vector<boost::asio::any_io_executor> lanes_;
  std::unordered_map<std::string, Connection> connections_;
  std::unordered_map<std::string, Channel> channels_;
  std::size_t endedSubscriptions_ = 0;
  // No grant expires before this (a bound: grants that went since may have set it).
  std::int64_t earliestExpiry_ = std::numeric_limits<std::int64_t>::max();
};

// A protocol message: {"event", "channel", "data": <text>}.
std::string eventFrame(std::string_view event, std::string_view channel, const std::string& dataText);

}  // namespace zibo::realtime
