#pragma once
// One HTTP/1.1 connection: reads requests with a body limit, answers them through a
// handler and keeps the connection alive; a WebSocket upgrade is handed to `onUpgrade`.
// The target is read once, into its canonical form (see RequestTarget), when the headers
// arrive; a target without one is refused there with a 400, and the body limit and the
// handler are given that form.
// With a place to spool them, multipart bodies are parsed as they arrive, their files
// written to disk (see MultipartStream), and reach the handler as a ReceivedForm.
// The handler is a coroutine on the connection's executor, so it may wait for work done
// elsewhere (see runtime::WorkerPool) while the connection's thread serves others; the
// next request is read only once the answer is written.
#include "http/FormBody.h"
#include "http/Request.h"
#include "http/RequestTarget.h"

#include "runtime/Awaitable.h"
#include <boost/beast/core.hpp>

#include <functional>
#include <memory>

namespace zibo::http {

namespace beast = boost::beast;

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  // Answers one request, whose target reads as `target`, from the peer at `peerAddress`; a
  // multipart body comes as `form`.
  using Handle = std::function<boost::asio::awaitable<Response>(
      const Message&, const RequestTarget& target, const std::string& peerAddress, std::optional<ReceivedForm>& form)>;
  using OnUpgrade = std::function<void(beast::tcp_stream, Message)>;
  // The largest body accepted for a canonical request path, decided once its headers are
  // read; `multipart` tells a form read to disk from a body held in memory.
  using BodyLimit = std::function<std::uint64_t(std::string_view path, bool multipart)>;

  // Where multipart bodies are spooled: a folder on the uploads' file system.
  struct FormSpool {
    std::filesystem::path holdingFolder;
    FormLimits limits;
  };

  HttpSession(boost::asio::ip::tcp::socket socket, Handle handle, OnUpgrade onUpgrade, BodyLimit bodyLimit,
              std::optional<FormSpool> spool = std::nullopt);
  void start();

 private:
  void readNext();
  void onHeader(beast::error_code ec);
  void onRead(beast::error_code ec);
  void onFormRead(beast::error_code ec);
  static boost::asio::awaitable<void> answer(std::shared_ptr<HttpSession> self, Message message,
                                             RequestTarget target, std::optional<ReceivedForm> form);
  void refuse(beast::error_code ec, const Message::header_type& header);
  // A 400 for a target that has no canonical form; its body is never read.
  void refuseTarget(const Message::header_type& header);
  void send(Response response);
  void closeGracefully();

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::unique_ptr<beast_http::request_parser<beast_http::string_body>> parser_;
  std::unique_ptr<beast_http::request_parser<FormBody>> formParser_;
  Handle handle_;
  OnUpgrade onUpgrade_;
  BodyLimit bodyLimit_;
  std::optional<FormSpool> spool_;
  std::uint64_t currentLimit_ = 0;
  RequestTarget currentTarget_;  // of the request being read
  std::string peerAddress_;
};

// The same limit for every target.
HttpSession::BodyLimit fixedBodyLimit(std::uint64_t bytes);

// A JSON answer with the usual headers.
Response jsonResponse(unsigned status, const nlohmann::json& body, unsigned version, bool keepAlive);
// The same for JSON text that is already written.
Response rawJsonResponse(unsigned status, std::string body, unsigned version, bool keepAlive);

}  // namespace zibo::http
