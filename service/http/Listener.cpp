#include "http/Listener.h"

#include <boost/asio/strand.hpp>

#include <iostream>

namespace zibo::http {

Listener::Listener(asio::io_context& ioc, const tcp::endpoint& endpoint, OnAccept onAccept)
    : ioc_(ioc), acceptor_(ioc), onAccept_(std::move(onAccept)) {
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
}

void Listener::start() { acceptNext(); }

void Listener::stop() {
  boost::system::error_code ignored;
  acceptor_.close(ignored);
}

unsigned short Listener::port() const { return acceptor_.local_endpoint().port(); }

void Listener::acceptNext() {
  acceptor_.async_accept(ioc_, [self = shared_from_this()](boost::system::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      socket.set_option(tcp::no_delay(true), ec);
      try {
        self->onAccept_(std::move(socket));
      } catch (const std::exception& e) {
        std::cerr << "[listener] could not start a session: " << e.what() << '\n';
      }
    } else if (ec != asio::error::no_descriptors) {
      std::cerr << "[listener] accept failed: " << ec.message() << '\n';
    }
    if (self->acceptor_.is_open()) self->acceptNext();
  });
}

}  // namespace zibo::http
