#include "realtime/Hub.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zibo::realtime;

namespace {

class FakeSocket : public Subscriber {
 public:
  explicit FakeSocket(std::string id) : id_(std::move(id)) {}
  const std::string& socketId() const override { return id_; }
  void send(std::shared_ptr<const std::string> frame) override { frames.push_back(nlohmann::json::parse(*frame)); }

  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& f : frames) out.push_back(f["event"]);
    return out;
  }
  std::vector<nlohmann::json> frames;

 private:
  std::string id_;
};

PresenceMember member(int id, const char* name) { return {id, {{"name", name}}}; }

}  // namespace

TEST(Hub, PresenceCountsAUserOnceAcrossSockets) {
  Hub hub;
  FakeSocket a1("1.1"), a2("1.2"), b("2.1");
  for (auto* s : {&a1, &a2, &b}) hub.connect(*s);

  hub.subscribe(a1, "presence-enterprise.1", member(7, "Ana"));
  hub.subscribe(b, "presence-enterprise.1", member(8, "Bruno"));
  auto snapshot = nlohmann::json::parse(hub.subscribe(a2, "presence-enterprise.1", member(7, "Ana")));
  EXPECT_EQ(snapshot["presence"]["count"], 2);
  EXPECT_EQ(snapshot["presence"]["hash"]["8"]["name"], "Bruno");

  // Ana's second socket is not announced again; Bruno heard Ana join once.
  EXPECT_EQ(a1.events(), std::vector<std::string>{"pusher_internal:member_added"});
  EXPECT_TRUE(b.events().empty());

  hub.disconnect(a1);
  EXPECT_TRUE(b.events().empty());  // Ana is still there through a2
  hub.unsubscribe(a2, "presence-enterprise.1");
  ASSERT_EQ(b.events(), std::vector<std::string>{"pusher_internal:member_removed"});
  EXPECT_EQ(nlohmann::json::parse(b.frames[0]["data"].get<std::string>())["user_id"], 7);
}

TEST(Hub, PublishReachesSubscribersExceptTheNamedSocket) {
  Hub hub;
  FakeSocket a("1.1"), b("1.2"), outsider("1.3");
  for (auto* s : {&a, &b, &outsider}) hub.connect(*s);
  hub.subscribe(a, "private-user.1", std::nullopt);
  hub.subscribe(b, "private-user.1", std::nullopt);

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
  a.frames.clear();
  hub.sendClientEvent(a, "presence-enterprise.2", "client-typing", {{"x", 1}});
  EXPECT_TRUE(a.frames.empty());
  ASSERT_EQ(b.frames.size(), 1u);
  EXPECT_EQ(b.frames[0]["event"], "client-typing");
  EXPECT_EQ(b.frames[0]["user_id"], 7);
  EXPECT_EQ(b.frames[0]["data"]["x"], 1);
}

TEST(Hub, EvictionTakesTheUsersSocketsOffOneEnterpriseOnly) {
  Hub hub;
  FakeSocket s("1.1");
  hub.connect(s);
  hub.noteSocketUser("1.1", 7);
  for (const char* channel : {"private-enterprise.3", "private-enterprise.3.user.7", "private-enterprise.31",
                              "private-user.7"})
    hub.subscribe(s, channel, std::nullopt);
  hub.evictUser(7, "private-enterprise.3");
  EXPECT_FALSE(hub.isSubscribed(s, "private-enterprise.3"));
  EXPECT_FALSE(hub.isSubscribed(s, "private-enterprise.3.user.7"));
  EXPECT_TRUE(hub.isSubscribed(s, "private-enterprise.31"));
  EXPECT_TRUE(hub.isSubscribed(s, "private-user.7"));
  hub.evictUser(8, "private-user.7");  // another user's eviction does not touch this socket
  EXPECT_TRUE(hub.isSubscribed(s, "private-user.7"));
}
