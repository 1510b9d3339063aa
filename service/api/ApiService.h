#pragma once
// The HTTP application: CORS, the JSON API under /api, uploaded files under
// /storage, and failures turned into JSON answers so that the server keeps serving.
#include "api/ServiceContext.h"
#include "http/RequestTarget.h"
#include "http/Router.h"

#include "runtime/Awaitable.h"

namespace zibo::api {

// The largest body taken for a canonical request path (see http::RequestTarget). Message
// sends (also audio clips and scheduled ones) and forwards carry attachments, in forms read
// to disk; posts to a webhook stay within its own small limit; every other request, and any
// body held in memory, stays small.
std::uint64_t bodyLimitFor(const ServiceConfig& config, std::string_view path, bool multipart);

class ApiService {
 public:
  explicit ApiService(ServiceContext& ctx);

  // `target` is the message's target as the session read it, the only reading of its path.
  boost::asio::awaitable<http::Response> handle(const http::Message& message, const http::RequestTarget& target,
                                                const std::string& peerAddress,
                                                std::optional<http::ReceivedForm>& form);

 private:
  // Bodies from this size up are read on a worker thread.
  static constexpr std::size_t kInlineBodyBytes = 64 * 1024;

  boost::asio::awaitable<http::Response> route(const http::Message& message, const http::RequestTarget& target,
                                               const std::string& peerAddress, std::optional<http::ReceivedForm>& form);
  boost::asio::awaitable<http::ApiRequest> readRequest(const http::Message& message, std::string path,
                                                       http::QueryMap query, std::optional<http::ReceivedForm>& form);
  http::Response serveFile(const http::Message& message, const std::string& path);

  ServiceContext& ctx_;
  http::Router router_;
};

}  // namespace zibo::api
