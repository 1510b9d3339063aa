/*
 * Drives the Hub with fake sockets and checks who gets which frames, who may join a signed channel
 * and when a subscription ends. A signed channel is first granted to a socket id, through a user
 * and a token; admittedUser then says whether that grant still holds. In these tests subscribe is
 * called directly, so admission is checked on its own. Access is later lost in three ways: by
 * changed rights, by a revoked token and by an expired one.
 */
#include "realtime/Hub.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

using namespace zibo::realtime;

namespace {

// Keeps each frame as parsed JSON, so the tests can look at single fields, and counts the requests
// to reconnect.
class FakeSocket : public Subscriber {
 public:
  explicit FakeSocket(std::string id) : id_(std::move(id)) {}
  const std::string& socketId() const override { return id_; }
  void send(std::shared_ptr<const std::string> frame) override { frames.push_back(nlohmann::json::parse(*frame)); }
  void reconnect() override { ++reconnects; }

  // The event names in the order of arrival, which lets one comparison check number, kind and
  // order.
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& f : frames) out.push_back(f["event"]);
    return out;
  }
  std::vector<nlohmann::json> frames;
  int reconnects = 0;

 private:
  std::string id_;
};

PresenceMember member(int id, const char* name) { return {id, {{"name", name}}}; }

// A grant for the user through a token that is valid for the next hour.
ChannelGrant through(std::int64_t userId, std::int64_t tokenId = 1) {
  // Tests with one token can leave out its id. The expiry is an absolute time in epoch seconds.
  return {userId, tokenId, Hub::epochSecondsNow() + 3600};
}

}  // namespace

TEST(Hub, PresenceCountsAUserOnceAcrossSockets) {
  Hub hub;
  FakeSocket a1("1.1"), a2("1.2"), b("2.1");
  for (auto* s : {&a1, &a2, &b}) hub.connect(*s);

  hub.subscribe(a1, "presence-enterprise.1", member(7, "Ana"));
  hub.subscribe(b, "presence-enterprise.1", member(8, "Bruno"));
  // subscribe returns the frame with the members present. Three sockets are on the channel by now
  // but they belong to two users, hence a count of 2.
  auto snapshot = nlohmann::json::parse(hub.subscribe(a2, "presence-enterprise.1", member(7, "Ana")));
  EXPECT_EQ(snapshot["presence"]["count"], 2);
  EXPECT_EQ(snapshot["presence"]["hash"]["8"]["name"], "Bruno");

  // Ana's second socket is not announced again; Bruno heard Ana join once.
  EXPECT_EQ(a1.events(), std::vector<std::string>{"pusher_internal:member_added"});
  // Ana was there before Bruno joined and her second socket adds no user, so he has heard nothing
  // yet.
  EXPECT_TRUE(b.events().empty());

  hub.disconnect(a1);
  EXPECT_TRUE(b.events().empty());  // Ana is still there through a2
  // This was Ana's last socket on the channel, so now her leaving is announced. It makes no
  // difference that one socket disconnected and the other unsubscribed.
  hub.unsubscribe(a2, "presence-enterprise.1");
  ASSERT_EQ(b.events(), std::vector<std::string>{"pusher_internal:member_removed"});
  // The hub puts the data of its own events in as a string of JSON, so it needs parsing a second
  // time.
  EXPECT_EQ(nlohmann::json::parse(b.frames[0]["data"].get<std::string>())["user_id"], 7);
}

TEST(Hub, PublishReachesSubscribersExceptTheNamedSocket) {
  Hub hub;
  FakeSocket a("1.1"), b("1.2"), outsider("1.3");
  for (auto* s : {&a, &b, &outsider}) hub.connect(*s);
  hub.subscribe(a, "private-user.1", std::nullopt);
  hub.subscribe(b, "private-user.1", std::nullopt);

  // The last argument names the socket to leave out, so b gets nothing although it is subscribed.
  hub.publish({"private-user.1"}, "chat.message.received", {{"id", 5}}, "1.2");
  ASSERT_EQ(a.frames.size(), 1u);
  EXPECT_EQ(a.frames[0]["channel"], "private-user.1");
  EXPECT_EQ(nlohmann::json::parse(a.frames[0]["data"].get<std::string>())["id"], 5);
  EXPECT_TRUE(b.frames.empty());
  EXPECT_TRUE(outsider.frames.empty());
}

TEST(Hub, ClientEventsSkipTheSenderAndNameThePresenceUser) {
  Hub hub;
  FakeSocket a("1.1"), b("1.2");
  hub.connect(a);
  hub.connect(b);
  hub.subscribe(a, "presence-enterprise.2", member(7, "Ana"));
  hub.subscribe(b, "presence-enterprise.2", member(8, "Bruno"));
  // Drops the notice of Bruno joining, so that the check below sees the client event alone.
  a.frames.clear();
  hub.sendClientEvent(a, "presence-enterprise.2", "client-typing", {{"x", 1}});
  EXPECT_TRUE(a.frames.empty());
  ASSERT_EQ(b.frames.size(), 1u);
  EXPECT_EQ(b.frames[0]["event"], "client-typing");
  EXPECT_EQ(b.frames[0]["user_id"], 7);
  // The data of a client event is a nested object here, not a string as in published events.
  EXPECT_EQ(b.frames[0]["data"]["x"], 1);
}

TEST(Hub, AdmitsASignedChannelOnlyWhileItsUserMayJoin) {
  std::set<std::pair<std::int64_t, std::string>> allowed = {{7, "private-enterprise.3"}};
  Hub hub;
  // The callback reads the set by reference, so changing the set changes the user's rights from
  // the next question on.
  hub.setChannelRights([&](std::int64_t user, const std::string& channel) { return allowed.contains({user, channel}); });
  FakeSocket s("1.1");
  hub.connect(s);
  EXPECT_EQ(hub.admittedUser(s, "private-enterprise.3"), std::nullopt);  // never signed for this socket
  hub.grantChannel("1.1", "private-enterprise.3", through(7));
  hub.grantChannel("9.9", "private-enterprise.3", through(7));  // an unknown socket gets nothing
  EXPECT_EQ(hub.admittedUser(s, "private-enterprise.3"), 7);
  allowed.clear();
  // The grant is still there, but the rights are asked for again at each admission, so it is no
  // longer enough.
  EXPECT_EQ(hub.admittedUser(s, "private-enterprise.3"), std::nullopt);

  // A rights check that throws counts as a refusal, and the exception does not leave admittedUser.
  Hub failing;
  failing.setChannelRights([](std::int64_t, const std::string&) -> bool { throw std::runtime_error("disk I/O error"); });
  failing.connect(s);
  failing.grantChannel("1.1", "private-user.7", through(7));
  EXPECT_EQ(failing.admittedUser(s, "private-user.7"), std::nullopt);
}

TEST(Hub, RecheckTakesAUsersSocketsOffExactlyTheChannelsTheyLost) {
  std::set<std::pair<std::int64_t, std::string>> allowed;
  Hub hub;
  hub.setChannelRights([&](std::int64_t user, const std::string& channel) { return allowed.contains({user, channel}); });
  FakeSocket mine("1.1"), other("2.1");
  hub.connect(mine);
  hub.connect(other);
  const std::vector<std::string> channels = {"private-enterprise.3", "private-enterprise.3.user.7",
                                             "private-enterprise.3.environment.5", "private-user.7"};
  // Each channel is allowed, granted and then subscribed, so that later only the rights differ
  // between the channels that stay and those that go.
  for (const auto& channel : channels) {
    allowed.insert({7, channel});
    hub.grantChannel("1.1", channel, through(7));
    hub.subscribe(mine, channel, std::nullopt);
  }
  allowed.insert({8, "private-enterprise.3"});
  hub.grantChannel("2.1", "private-enterprise.3", through(8));
  hub.subscribe(other, "private-enterprise.3", std::nullopt);
  // Has neither a grant nor an entry in the allowed set, and must still survive the rechecks
  // below.
  hub.subscribe(mine, "public-news", std::nullopt);

  // User 7 loses the environment, then the whole enterprise; only their own channel stays.
  allowed.erase({7, "private-enterprise.3.environment.5"});
  // Losing a right does not end a subscription by itself; the recheck for that user does.
  hub.recheckAccess(7);
  EXPECT_FALSE(hub.isSubscribed(mine, "private-enterprise.3.environment.5"));
  EXPECT_TRUE(hub.isSubscribed(mine, "private-enterprise.3"));
  allowed.erase({7, "private-enterprise.3"});
  allowed.erase({7, "private-enterprise.3.user.7"});
  hub.recheckAccess(7);
  EXPECT_FALSE(hub.isSubscribed(mine, "private-enterprise.3"));
  EXPECT_FALSE(hub.isSubscribed(mine, "private-enterprise.3.user.7"));
  EXPECT_TRUE(hub.isSubscribed(mine, "private-user.7"));
  EXPECT_TRUE(hub.isSubscribed(mine, "public-news"));
  EXPECT_TRUE(hub.isSubscribed(other, "private-enterprise.3"));  // another user keeps theirs
  // The grant went with the subscription: the old frame is not admitted again.
  EXPECT_EQ(hub.admittedUser(mine, "private-enterprise.3"), std::nullopt);
}

TEST(Hub, HoldsEachSocketToItsChannelLimitAndCountsEndedSubscriptions) {
  // At most two channels per socket.
  Hub hub(2);
  FakeSocket a("1.1"), b("1.2");
  hub.connect(a);
  hub.connect(b);
  hub.subscribe(a, "public-1", std::nullopt);
  hub.subscribe(a, "public-2", std::nullopt);
  // hasRoomFor only answers; enforcing the limit is left to whoever calls subscribe.
  EXPECT_FALSE(hub.hasRoomFor(a, "public-3"));
  EXPECT_TRUE(hub.hasRoomFor(a, "public-1"));  // already there
  EXPECT_TRUE(hub.hasRoomFor(b, "public-3"));  // the limit is per socket
  hub.subscribe(b, "public-1", std::nullopt);
  hub.subscribe(b, "public-1", std::nullopt);  // counted once

  hub.unsubscribe(a, "public-2");
  EXPECT_TRUE(hub.hasRoomFor(a, "public-3"));
  EXPECT_EQ(hub.endedSubscriptions(), 1u);
  hub.disconnect(a);
  hub.disconnect(b);
  // One ended by unsubscribing, one by a leaving with a single channel left, and one by b leaving,
  // whose repeated subscription counts once: 3 in all.
  EXPECT_EQ(hub.endedSubscriptions(), 3u);
}

TEST(Hub, EndingATokenTakesOffWhatItSignedAndVoidsItsSignatures) {
  Hub hub;
  // Each right is given, so a refusal below can only come from a missing grant.
  hub.setChannelRights([](std::int64_t, const std::string&) { return true; });
  FakeSocket stolen("1.1"), mine("1.2");
  hub.connect(stolen);
  hub.connect(mine);
  FakeSocket watcher("2.1");
  hub.connect(watcher);
  hub.subscribe(watcher, "presence-enterprise.3", member(8, "Bruno"));
  // The same user through two tokens: 10 on one socket, 11 on the other.
  for (const auto* channel : {"private-user.7", "private-enterprise.3.user.7"}) {
    hub.grantChannel("1.1", channel, through(7, 10));
    hub.subscribe(stolen, channel, std::nullopt);
    hub.grantChannel("1.2", channel, through(7, 11));
    hub.subscribe(mine, channel, std::nullopt);
  }
  // The first socket now holds channels of three sorts: signed and joined, signed but not joined,
  // and public. Revoking must end the first two and spare the last.
  hub.grantChannel("1.1", "presence-enterprise.3", through(7, 10));
  hub.subscribe(stolen, "presence-enterprise.3", member(7, "Ana"));
  hub.grantChannel("1.1", "private-enterprise.3", through(7, 10));  // signed, not yet used
  hub.subscribe(stolen, "public-news", std::nullopt);
  watcher.frames.clear();

  // Token 99 signed nothing here and is passed over without harm.
  hub.revokeTokens({10, 99});
  for (const auto* channel : {"private-user.7", "private-enterprise.3.user.7", "presence-enterprise.3"}) {
    EXPECT_FALSE(hub.isSubscribed(stolen, channel)) << channel;
    EXPECT_EQ(hub.admittedUser(stolen, channel), std::nullopt) << channel;
  }
  EXPECT_EQ(hub.admittedUser(stolen, "private-enterprise.3"), std::nullopt);
  EXPECT_TRUE(hub.isSubscribed(stolen, "public-news"));
  // Its client believes it is still subscribed, so it is made to connect again.
  EXPECT_EQ(stolen.reconnects, 1);
  EXPECT_EQ(mine.reconnects, 0);
  // To the others on the presence channel, a revoked socket looks like a user who left. This was
  // Ana's only socket there, so one notice goes out.
  EXPECT_EQ(watcher.events(), std::vector<std::string>{"pusher_internal:member_removed"});
  EXPECT_TRUE(hub.isSubscribed(mine, "private-user.7"));
  EXPECT_EQ(hub.admittedUser(mine, "private-user.7"), 7);
  // A socket is told to reconnect only when something was taken from it, so repeating the call
  // leaves the count at 1.
  hub.revokeTokens({10});  // nothing of it is left
  EXPECT_EQ(stolen.reconnects, 1);

  // Cleared so that the check covers only what is published after the token ended.
  stolen.frames.clear();
  hub.publish({"private-user.7"}, "chat.message.received", {{"id", 1}});
  EXPECT_TRUE(stolen.frames.empty());
  EXPECT_EQ(mine.events(), std::vector<std::string>{"chat.message.received"});

  // A signature asked for with a valid token admits the socket again.
  hub.grantChannel("1.1", "private-user.7", through(7, 12));
  // The revocation ended token 10 and not the user or the socket, so a grant through token 12
  // works on the same connection.
  EXPECT_EQ(hub.admittedUser(stolen, "private-user.7"), 7);
}

TEST(Hub, AGrantEndsWhenItsTokenExpires) {
  Hub hub;
  hub.setChannelRights([](std::int64_t, const std::string&) { return true; });
  FakeSocket s("1.1");
  hub.connect(s);
  // The time is passed in, so the test moves it freely and never waits. The three grants end 10,
  // 20 and 30 seconds later.
  const std::int64_t now = 1'000'000;
  hub.grantChannel("1.1", "private-user.7", {7, 1, now + 10});
  hub.grantChannel("1.1", "private-enterprise.3", {7, 2, now + 20});
  hub.grantChannel("1.1", "private-enterprise.4", {7, 3, now + 30});  // signed, not yet used
  hub.subscribe(s, "private-user.7", std::nullopt);
  hub.subscribe(s, "private-enterprise.3", std::nullopt);

  EXPECT_EQ(hub.admittedUser(s, "private-user.7", now + 9), 7);
  // The second of expiry is already too late: the grant holds at 9 and not at 10.
  EXPECT_EQ(hub.admittedUser(s, "private-user.7", now + 10), std::nullopt);  // a signature is not enough
  hub.expireGrants(now + 9);
  EXPECT_TRUE(hub.isSubscribed(s, "private-user.7"));
  EXPECT_EQ(s.reconnects, 0);
  // Ends the first grant and its subscription while the one that lasts until 20 stays, although
  // both are on the same socket and user.
  hub.expireGrants(now + 10);
  EXPECT_FALSE(hub.isSubscribed(s, "private-user.7"));
  EXPECT_TRUE(hub.isSubscribed(s, "private-enterprise.3"));
  EXPECT_EQ(s.reconnects, 1);
  // Jumps past two expiries at once, taking the joined channel and the grant that was never used.
  hub.expireGrants(now + 30);
  EXPECT_FALSE(hub.isSubscribed(s, "private-enterprise.3"));
  // Asked with the starting time, when that grant would still have been valid, so the refusal
  // shows that it was removed and not merely judged too old.
  EXPECT_EQ(hub.admittedUser(s, "private-enterprise.4", now), std::nullopt);  // that grant went as well
}
