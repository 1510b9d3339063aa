#pragma once
// The realtime port: WebSocket upgrades at /app/{key} become protocol sessions,
// other requests go to the events API.
#include "http/Listener.h"
#include "realtime/EventsApi.h"
#include "realtime/GrantExpiry.h"
#include "realtime/Hub.h"
#include "realtime/WebSocketSession.h"

#include <memory>
#include <vector>

namespace zibo::realtime {

class RealtimeServer {
 public:
  // `hubContext` runs the hub and accepts connections; each connection runs on one of `lanes`,
  // taken in turn (on `hubContext` itself when there are none).
  RealtimeServer(boost::asio::io_context& hubContext, std::vector<boost::asio::io_context*> lanes,
                 const boost::asio::ip::tcp::endpoint& endpoint, Hub& hub, RealtimeSettings settings);

  void start() {
    listener_->start();
    grantExpiry_.start();
  }
  void stop() {
    listener_->stop();
    grantExpiry_.stop();
  }
  unsigned short port() const { return listener_->port(); }

 private:
  void startSession(boost::asio::ip::tcp::socket socket);

  boost::asio::io_context& hubContext_;
  std::vector<boost::asio::io_context*> lanes_;
  std::size_t nextLane_ = 0;
  Hub& hub_;
  RealtimeSettings settings_;
  EventsApi eventsApi_;
  GrantExpiry grantExpiry_;
  std::shared_ptr<http::Listener> listener_;
};

}  // namespace zibo::realtime
