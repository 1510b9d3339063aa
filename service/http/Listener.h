#pragma once
// Accepts TCP connections on one endpoint and hands each socket to a session factory.
// When the process runs out of descriptors (or memory for sockets), accepting pauses
// and backs off instead of failing again at once in a busy loop.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>

#include <functional>
#include <memory>

namespace zibo::http {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  using OnAccept = std::function<void(tcp::socket)>;
  // The context each accepted socket is to run on; by default the listener's own.
  using SocketContext = std::function<asio::io_context&()>;

  // Binds at once (throws on failure), so that port 0 has its real port afterwards.
  Listener(asio::io_context& ioc, const tcp::endpoint& endpoint, OnAccept onAccept,
           SocketContext socketContext = {});

  void start();
  void stop();
  unsigned short port() const;

 private:
  void acceptNext();
  void backOff(const boost::system::error_code& ec);

  asio::io_context& ioc_;
  tcp::acceptor acceptor_;
  OnAccept onAccept_;
  SocketContext socketContext_;
  asio::steady_timer retry_;
  std::chrono::milliseconds delay_{0};  // zero while accepting goes well
};

}  // namespace zibo::http
