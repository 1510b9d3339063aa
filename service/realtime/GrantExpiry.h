#pragma once
// Takes sockets off the channels that tokens signed once those tokens expire: nobody ends an
// expired token, so the hub is asked on a timer. Runs on the hub's thread.
#include "realtime/Hub.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>

namespace zibo::realtime {

class GrantExpiry {
 public:
  GrantExpiry(boost::asio::any_io_executor hubExecutor, Hub& hub,
              std::chrono::steady_clock::duration period = std::chrono::seconds(1))
      : timer_(std::move(hubExecutor)), hub_(hub), period_(period) {}

  void start() { arm(); }
  void stop() { timer_.cancel(); }

 private:
  void arm();

  boost::asio::steady_timer timer_;
  Hub& hub_;
  std::chrono::steady_clock::duration period_;
};

}  // namespace zibo::realtime
