#pragma once
// The realtime port: WebSocket upgrades at /app/{key} become protocol sessions,
// other requests go to the events API.
#include "http/Listener.h"
#include "realtime/EventsApi.h"
#include "realtime/Hub.h"
#include "realtime/WebSocketSession.h"

#include <memory>

namespace zibo::realtime {

class RealtimeServer {
 public:
  RealtimeServer(boost::asio::io_context& ioc, const boost::asio::ip::tcp::endpoint& endpoint, Hub& hub,
                 RealtimeSettings settings);

  void start() { listener_->start(); }
  void stop() { listener_->stop(); }
  unsigned short port() const { return listener_->port(); }

 private:
  Hub& hub_;
  RealtimeSettings settings_;
  EventsApi eventsApi_;
  std::shared_ptr<http::Listener> listener_;
};

}  // namespace zibo::realtime
