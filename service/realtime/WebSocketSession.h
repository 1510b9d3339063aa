#pragma once
// One realtime client speaking protocol 7 over WebSocket: the handshake, ping/pong
// and the activity timeout, subscriptions with signature checks, client events,
// and an ordered write queue. The session runs on its own I/O thread (its lane); what it
// asks of the hub runs on the hub's thread, and answers come back to the lane in order.
#include "http/Request.h"
#include "realtime/ClientFrame.h"
#include "realtime/Hub.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace zibo::realtime {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

struct RealtimeSettings {
  std::string appId;
  std::string appKey;
  std::string appSecret;
  int activityTimeoutSeconds = 120;
  int pongTimeoutSeconds = 30;
};

class WebSocketSession : public Subscriber, public std::enable_shared_from_this<WebSocketSession> {
 public:
  // `hubExecutor` runs the hub (and the rights checks it makes); `lane` names this
  // session's I/O thread among the hub's lanes.
  WebSocketSession(beast::tcp_stream stream, Hub& hub, boost::asio::any_io_executor hubExecutor, int lane,
                   const RealtimeSettings& settings);

  // Completes the upgrade of `request` (GET /app/{key}?protocol=7).
  void start(http::Message request);

  const std::string& socketId() const override { return socketId_; }
  void send(std::shared_ptr<const std::string> frame) override;
  int lane() const override { return lane_; }
  std::shared_ptr<Subscriber> keepAlive() override { return shared_from_this(); }
  void reconnect() override;

 private:
  void onAccept(beast::error_code ec, const std::string& target);
  void readNext();
  void onRead(beast::error_code ec);
  void handleMessage(const std::string& text);
  void handleSubscribe(const SubscribeFrame& frame);
  void handleClientEvent(const ClientEventFrame& frame);
  // Runs `work(session)` on the hub's thread; the session is kept alive meanwhile.
  template <class Work>
  void withHub(Work work);
  // From the hub's thread: a frame for this session, queued on its lane after what came before.
  void reply(std::string frame);
  void sendEvent(std::string_view event, const nlohmann::json& data, std::string_view channel = {});
  void sendError(const nlohmann::json& code, const std::string& message);
  // Sends what is queued, then closes with the protocol's close code.
  void closeWith(std::uint16_t code, const std::string& reason);
  void writeNext();
  void armActivityTimer(std::chrono::steady_clock::duration after);
  void onActivityTimer();
  void finish();

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  Hub& hub_;
  boost::asio::any_io_executor hubExecutor_;
  int lane_;
  const RealtimeSettings& settings_;
  std::string socketId_;

  std::deque<std::shared_ptr<const std::string>> queue_;
  bool writing_ = false;
  bool closing_ = false;
  bool finished_ = false;
  std::uint16_t closeCode_ = 1000;
  std::string closeReason_;

  boost::asio::steady_timer activityTimer_;
  std::chrono::steady_clock::time_point lastActivity_;
  bool pingSent_ = false;

  std::chrono::steady_clock::time_point rateWindowStart_;
  int eventsInWindow_ = 0;
};

}  // namespace zibo::realtime
