/*
 * Sends signed calls to the events endpoint and checks both the answer and what reaches a
 * subscriber of the hub. Each call carries a valid signature, so a refusal comes from its body.
 * Deliveries wait on an io_context that the test runs by hand, which lets it tell the answer from
 * the delivery that follows.
 */
#include "realtime/EventsApi.h"
#include "security/Digest.h"
#include "store/Clock.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

using namespace zibo;

namespace {

// The first value is the app id that the request paths carry, as in /apps/1/events; signedCall
// signs with the other two.
const realtime::RealtimeSettings kSettings{"1", "app-key", "app-secret"};

class Listener : public realtime::Subscriber {
 public:
  const std::string& socketId() const override { return id_; }
  void send(std::shared_ptr<const std::string> frame) override { frames.push_back(*frame); }
  std::vector<std::string> frames;

 private:
  std::string id_ = "1.1";
};

// A call signed as the server library signs it, so that only the body decides the answer.
http::Message signedCall(const std::string& path, const std::string& body) {
  // The signature covers the method, the path and exactly this query text, so it is worked out
  // before it is appended itself. The body takes part through its MD5, so a signature fits one
  // body. The timestamp is the current time, to count as fresh.
  std::string query = "auth_key=" + kSettings.appKey + "&auth_timestamp=" + std::to_string(store::nowEpochSeconds()) +
                      "&auth_version=1.0&body_md5=" + security::md5Hex(body);
  query += "&auth_signature=" + security::hmacSha256Hex(kSettings.appSecret, "POST\n" + path + "\n" + query);
  http::Message message{http::beast_http::verb::post, path + "?" + query, 11};
  message.body() = body;
  // Sets the Content-Length from the body, so it must follow the assignment.
  message.prepare_payload();
  return message;
}

}  // namespace

TEST(EventsApi, RefusesEveryFieldOfTheWrongTypeAndDeliversNothing) {
  struct Case {
    const char* path;
    const char* body;
    unsigned status;
  };
  const Case cases[] = {
      {"/apps/1/events", R"([])", 400},
      {"/apps/1/events", R"("x")", 400},
      {"/apps/1/events", R"({"name":7,"channel":"news","data":"{}"})", 400},
      {"/apps/1/events", R"({"name":null,"channel":"news","data":"{}"})", 400},
      {"/apps/1/events", R"({"name":"","channel":"news","data":"{}"})", 400},
      {"/apps/1/events", R"({"name":"e","channel":123,"data":"{}"})", 400},
      {"/apps/1/events", R"({"name":"e","channel":["news"],"data":"{}"})", 400},
      {"/apps/1/events", R"({"name":"e","channels":[1],"data":"{}"})", 400},
      {"/apps/1/events", R"({"name":"e","channels":[],"data":"{}"})", 400},
      {"/apps/1/events", R"({"name":"e","channels":["bad name!"],"data":"{}"})", 400},
      {"/apps/1/events", R"({"name":"e","channel":"news","data":"{}","socket_id":12})", 400},
      {"/apps/1/events", R"({"name":"e","channel":"news","data":"{}","socket_id":"x"})", 400},
      {"/apps/1/batch_events", R"({"batch":{}})", 400},
      {"/apps/1/batch_events", R"({"batch":[]})", 400},
      {"/apps/1/batch_events", R"({"batch":[{"name":"e","channel":"news","data":"{}"},{"name":1,"channel":"news"}]})", 400},
      {"/apps/1/batch_events", R"({"batch":[{"name":"e","channel":"news","data":"{}"},"x"]})", 400},
  };
  realtime::Hub hub;
  Listener listener;
  hub.connect(listener);
  // Most of the bad calls name this channel, so an event that slipped through would land in the
  // listener's frames.
  hub.subscribe(listener, "news", std::nullopt);
  boost::asio::io_context hubThread;
  // An io_context that has run out of work is stopped, and poll would then do nothing; restart
  // makes it run handlers again.
  auto runHub = [&] {
    hubThread.restart();
    hubThread.poll();
  };
  realtime::EventsApi api(hub, hubThread.get_executor(), kSettings);
  for (const auto& c : cases) {
    const auto response = api.handle(signedCall(c.path, c.body));
    // Runs whatever the refused call may have queued, so that the check for no frames after the
    // loop means something.
    runHub();
    EXPECT_EQ(response.result_int(), c.status) << c.path << ' ' << c.body;
    EXPECT_NE(response.body().find("\"message\""), std::string::npos) << c.body;
  }
  // The batch whose second event was bad did not send its first one either.
  EXPECT_TRUE(listener.frames.empty());

  // A good call over the same setup does arrive, which shows that the empty frames above were not
  // due to a deaf listener.
  EXPECT_EQ(api.handle(signedCall("/apps/1/events", R"({"name":"e","channel":"news","data":"{}"})")).result_int(), 200u);
  EXPECT_TRUE(listener.frames.empty());  // answered before delivery
  runHub();
  EXPECT_EQ(listener.frames.size(), 1u);
  // The listener was declared after the hub and is destroyed before it, so it is taken out first.
  hub.disconnect(listener);
}
