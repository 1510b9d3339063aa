/*
 * Drives one connection as a chain of asynchronous steps: the headers are read first, they decide
 * the target, the body limit and which parser reads the body, then a coroutine waits for the
 * handler and the answer is written. After that the chain starts over, or drains and closes. Each
 * pending step holds a shared_ptr to the session, so the session ends when a step starts nothing
 * new. One request is in progress at a time, so the parsers, buffer_ and currentLimit_ can be
 * plain members.
 */
#include "http/HttpSession.h"

#include "http/Cors.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <array>
#include <chrono>
#include <iostream>
#include <limits>

namespace zibo::http {

// Invalid UTF-8 inside the document is replaced instead of making dump() throw, so an answer that
// quotes odd input can still be written.
Response jsonResponse(unsigned status, const nlohmann::json& body, unsigned version, bool keepAlive) {
  return rawJsonResponse(status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), version, keepAlive);
}

Response rawJsonResponse(unsigned status, std::string body, unsigned version, bool keepAlive) {
  Response response{static_cast<beast_http::status>(status), version};
  response.set(beast_http::field::content_type, "application/json; charset=utf-8");
  response.set(beast_http::field::cache_control, "no-store");
  response.body() = std::move(body);
  response.keep_alive(keepAlive);
  response.prepare_payload();
  return response;
}

HttpSession::BodyLimit fixedBodyLimit(std::uint64_t bytes) {
  return [bytes](std::string_view, bool) { return bytes; };
}

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket, Handle handle, OnUpgrade onUpgrade, BodyLimit bodyLimit,
                         std::optional<FormSpool> spool)
    : stream_(std::move(socket)), handle_(std::move(handle)), onUpgrade_(std::move(onUpgrade)),
      bodyLimit_(std::move(bodyLimit)), spool_(std::move(spool)) {}

// Needs a shared_ptr owner already, since readNext() calls shared_from_this(). If the peer is
// gone, peerAddress_ stays empty and the first read reports the error.
void HttpSession::start() {
  beast::error_code ec;
  const auto peer = stream_.socket().remote_endpoint(ec);
  if (!ec) peerAddress_ = peer.address().to_string();
  readNext();
}

// A Beast parser serves one message, so each request gets a new one; buffer_ is kept because it
// may already hold the start of the next request.
void HttpSession::readNext() {
  formParser_.reset();
  parser_ = std::make_unique<beast_http::request_parser<beast_http::string_body>>();
  parser_->header_limit(16 * 1024);
  // The real limit depends on the target and is set once the headers are in.
  parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
  // onHeader() does not renew this deadline, so it covers the idle wait, the headers and the whole
  // body; when it runs out, refuse() closes without an answer.
  stream_.expires_after(std::chrono::seconds(60));
  beast_http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
}

void HttpSession::onHeader(beast::error_code ec) {
  if (ec) return onRead(ec);
  const auto rawTarget = parser_->get().target();
  auto target = canonicalTarget(std::string_view(rawTarget.data(), rawTarget.size()));
  if (!target) return refuseTarget(parser_->get().base());
  currentTarget_ = std::move(*target);
  const auto boundary =
      spool_ ? multipartBoundary(std::string(parser_->get()[beast_http::field::content_type])) : std::nullopt;
  // Kept in a member because refuse() names it in the 413. With a limit of 4096, a declared length
  // of 5000 is refused before the body is read.
  currentLimit_ = bodyLimit_(currentTarget_.path, boundary.has_value());
  // A declared length is judged now: the parser checks it only while reading the headers.
  if (auto length = parser_->content_length(); length && *length > currentLimit_)
    return onRead(beast_http::error::body_limit);
  if (boundary) {
    // The new parser takes over the headers already read, which Beast allows only before any of
    // the body is parsed. From here parser_ is moved from, so onFormRead() must use formParser_.
    formParser_ = std::make_unique<beast_http::request_parser<FormBody>>(std::move(*parser_), *boundary,
                                                                         spool_->holdingFolder, spool_->limits);
    formParser_->body_limit(currentLimit_);
    beast_http::async_read(stream_, buffer_, *formParser_,
                           [self = shared_from_this()](beast::error_code error, std::size_t) { self->onFormRead(error); });
    return;
  }
  // Still needed after the check above: a chunked body declares no length and is stopped only
  // while it is read.
  parser_->body_limit(currentLimit_);
  beast_http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
}

void HttpSession::onFormRead(beast::error_code ec) {
  if (ec) {
    // Whatever was spooled goes now, not when the connection closes.
    Message::header_type header = formParser_->get().base();
    // The header above is a copy because this frees the parser that owned the original.
    formParser_.reset();
    return refuse(ec, header);
  }
  auto request = formParser_->release();
  formParser_.reset();
  std::optional<ReceivedForm> form;
  // A bad form is not refused here: finish() records the problem in the ReceivedForm, which goes
  // to the handler.
  if (request.body().stream) form = request.body().stream->finish();
  Message message{std::move(request.base())};
  boost::asio::co_spawn(stream_.get_executor(),
                        answer(shared_from_this(), std::move(message), std::move(currentTarget_), std::move(form)),
                        boost::asio::detached);
}

void HttpSession::onRead(beast::error_code ec) {
  if (ec) return refuse(ec, parser_->get().base());

  Message message = parser_->release();
  if (onUpgrade_ && boost::beast::websocket::is_upgrade(message)) {
    // Removes the deadline set in readNext(), which would otherwise go along with the stream. Once
    // the stream is moved out, the session starts nothing more on it.
    stream_.expires_never();
    onUpgrade_(std::move(stream_), std::move(message));
    return;
  }
  boost::asio::co_spawn(stream_.get_executor(),
                        answer(shared_from_this(), std::move(message), std::move(currentTarget_), std::nullopt),
                        boost::asio::detached);
}

void HttpSession::refuse(beast::error_code ec, const Message::header_type& header) {
  // The peer left, went silent or the operation was cancelled, so no answer is written; with no
  // new step the session ends and its socket closes.
  if (ec == beast_http::error::end_of_stream || ec == beast::error::timeout ||
      ec == boost::asio::error::connection_reset || ec == boost::asio::error::operation_aborted) {
    beast::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    return;
  }
  if (ec == beast_http::error::body_limit) {
    auto response = jsonResponse(
        413, {{"message", "O corpo da requisição excede o limite de " + std::to_string(currentLimit_) + " bytes."}}, 11,
        false);
    // The headers were read, so a browser caller can still be told why.
    addCorsHeaders(response, std::string(header[beast_http::field::origin]));
    send(std::move(response));
    return;
  }
  send(jsonResponse(400, {{"message", "Requisição HTTP inválida."}}, 11, false));
}

void HttpSession::refuseTarget(const Message::header_type& header) {
  auto response = jsonResponse(400, {{"message", "Endereço inválido."}}, header.version(), false);
  addCorsHeaders(response, std::string(header[beast_http::field::origin]));
  send(std::move(response));
}

// Parameters are taken by value so that the coroutine's frame keeps them, and the session through
// self, across the handler's suspensions.
boost::asio::awaitable<void> HttpSession::answer(std::shared_ptr<HttpSession> self, Message message,
                                                 RequestTarget target, std::optional<ReceivedForm> form) {
  // The handler turns its own failures into JSON answers; this is the last net, so that
  // nothing one caller sends can end the process.
  try {
    auto response = co_await self->handle_(message, target, self->peerAddress_, form);
    self->send(std::move(response));
    co_return;
  } catch (const std::exception& e) {
    std::cerr << "[http] " << message.method_string() << " request failed: " << e.what() << '\n';
  }
  self->send(jsonResponse(500, {{"message", "Erro interno do servidor."}}, message.version(), false));
}

void HttpSession::send(Response response) {
  auto shared = std::make_shared<Response>(std::move(response));
  // The handler may have used up the deadline of the read, so writing gets its own.
  stream_.expires_after(std::chrono::seconds(60));
  beast_http::async_write(stream_, *shared,
                          [self = shared_from_this(), shared](beast::error_code ec, std::size_t) {
                            if (ec) return;
                            // True for answers built with keepAlive false, as the refusals are:
                            // their unread body must not be parsed as the next request.
                            if (shared->need_eof()) {
                              self->closeGracefully();
                              return;
                            }
                            self->readNext();
                          });
}

void HttpSession::closeGracefully() {
  // Reads and drops what the peer still sends (the rest of a refused body) so that
  // closing does not reset the connection before the peer has read the answer.
  beast::error_code ignored;
  stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
  // Renewed on each pass, so it limits the wait for the next piece; end of stream, an error or 5
  // silent seconds ends the loop.
  stream_.expires_after(std::chrono::seconds(5));
  auto drain = std::make_shared<std::array<char, 16 * 1024>>();
  stream_.async_read_some(boost::asio::buffer(*drain),
                          [self = shared_from_this(), drain](beast::error_code ec, std::size_t) {
                            if (!ec) self->closeGracefully();
                          });
}

}  // namespace zibo::http
