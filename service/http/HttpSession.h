#pragma once
// One HTTP/1.1 connection: reads requests with a body limit, answers them through a
// handler and keeps the connection alive; a WebSocket upgrade is handed to `onUpgrade`.
// The handler is a coroutine on the connection's executor, so it may wait for work done
// elsewhere (see runtime::WorkerPool) while the connection's thread serves others; the
// next request is read only once the answer is written.
#include "http/Request.h"

#include "runtime/Awaitable.h"
#include <boost/beast/core.hpp>

#include <functional>
#include <memory>

namespace zibo::http {

namespace beast = boost::beast;

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  // Answers one request from the peer at `peerAddress`.
  using Handle = std::function<boost::asio::awaitable<Response>(const Message&, const std::string& peerAddress)>;
  using OnUpgrade = std::function<void(beast::tcp_stream, Message)>;
  // The largest body accepted for a request target, decided once its headers are read.
  using BodyLimit = std::function<std::uint64_t(std::string_view target)>;

  HttpSession(boost::asio::ip::tcp::socket socket, Handle handle, OnUpgrade onUpgrade, BodyLimit bodyLimit);
  void start();

 private:
  void readNext();
  void onHeader(beast::error_code ec);
  void onRead(beast::error_code ec);
  static boost::asio::awaitable<void> answer(std::shared_ptr<HttpSession> self, Message message);
  void send(Response response);
  void closeGracefully();

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::unique_ptr<beast_http::request_parser<beast_http::string_body>> parser_;
  Handle handle_;
  OnUpgrade onUpgrade_;
  BodyLimit bodyLimit_;
  std::uint64_t currentLimit_ = 0;
  std::string peerAddress_;
};

// The same limit for every target.
HttpSession::BodyLimit fixedBodyLimit(std::uint64_t bytes);

// A JSON answer with the usual headers.
Response jsonResponse(unsigned status, const nlohmann::json& body, unsigned version, bool keepAlive);
// The same for JSON text that is already written.
Response rawJsonResponse(unsigned status, std::string body, unsigned version, bool keepAlive);

}  // namespace zibo::http
