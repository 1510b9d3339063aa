/*
 * Keeps one accept pending: each completion hands over its socket and starts the next accept,
 * either directly or, after a resource shortage, through the retry_ timer. Pending callbacks own
 * the listener through a shared_ptr, so it must be held by one before start(). stop() breaks the
 * chain by closing the acceptor.
 */
#include "http/Listener.h"

#include <boost/asio/strand.hpp>

#include <algorithm>
#include <iostream>

namespace zibo::http {

Listener::Listener(asio::io_context& ioc, const tcp::endpoint& endpoint, OnAccept onAccept, SocketContext socketContext)
    : ioc_(ioc), acceptor_(ioc), onAccept_(std::move(onAccept)), socketContext_(std::move(socketContext)), retry_(ioc) {
  acceptor_.open(endpoint.protocol());
  // Has to be set before bind() to take effect: a restart can then reuse the port while old
  // connections linger.
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
}

void Listener::start() { acceptNext(); }

void Listener::stop() {
  boost::system::error_code ignored;
  acceptor_.close(ignored);
  retry_.cancel();
}

unsigned short Listener::port() const { return acceptor_.local_endpoint().port(); }

namespace {

constexpr std::chrono::milliseconds kFirstRetry{50};
constexpr std::chrono::milliseconds kLongestRetry{500};

// Failures that last until something else lets go of a resource.
bool isExhaustion(const boost::system::error_code& ec) {
  return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space || ec == asio::error::no_memory ||
         ec == boost::system::errc::too_many_files_open_in_system;
}

}  // namespace

void Listener::acceptNext() {
  auto& socketContext = socketContext_ ? socketContext_() : ioc_;
  acceptor_.async_accept(socketContext, [self = shared_from_this()](boost::system::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (isExhaustion(ec)) return self->backOff(ec);
    if (!ec) {
      if (self->delay_.count() > 0) std::cerr << "[listener] accepting connections again\n";
      self->delay_ = std::chrono::milliseconds(0);
      socket.set_option(tcp::no_delay(true), ec);
      // A session that fails to start must not break the chain, as the next accept is started
      // below.
      try {
        self->onAccept_(std::move(socket));
      } catch (const std::exception& e) {
        std::cerr << "[listener] could not start a session: " << e.what() << '\n';
      }
    } else {
      std::cerr << "[listener] accept failed: " << ec.message() << '\n';
    }
    if (self->acceptor_.is_open()) self->acceptNext();
  });
}

void Listener::backOff(const boost::system::error_code& ec) {
  // Logged once per shortage, not once per retry.
  if (delay_.count() == 0) std::cerr << "[listener] cannot accept connections: " << ec.message() << "; retrying\n";
  // Waits run 50, 100, 200, 400 and then 500 ms, since 800 is capped; the next accepted connection
  // resets the delay to zero.
  delay_ = delay_.count() == 0 ? kFirstRetry : std::min(delay_ * 2, kLongestRetry);
  retry_.expires_after(delay_);
  retry_.async_wait([self = shared_from_this()](boost::system::error_code waited) {
    // stop() may come after the timer has fired but before this runs, so the acceptor is checked
    // too.
    if (!waited && self->acceptor_.is_open()) self->acceptNext();
  });
}

}  // namespace zibo::http
