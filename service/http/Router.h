#pragma once
// Maps a method and a path pattern ("/enterprise/{uuid}/uuid") to an endpoint.
#include "http/Request.h"

#include "runtime/Awaitable.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zibo::http {

struct Reply {
  Reply(unsigned replyStatus = 200, nlohmann::json replyBody = nlohmann::json::object())
      : status(replyStatus), body(std::move(replyBody)) {}

  unsigned status;
  nlohmann::json body;
  // When set, the answer's JSON text as it stands (long answers written without a document).
  std::string rawBody;
  // When set, `rawBody` is not JSON but bytes of this type (an image).
  std::string contentType;
};

using Handler = std::function<Reply(ApiRequest&)>;
// An endpoint that waits for work done elsewhere (runtime::WorkerPool) before it answers.
using AsyncHandler = std::function<boost::asio::awaitable<Reply>(ApiRequest&)>;

class Router {
 public:
  // Routes are added before the first request and never after.
  void add(beast_http::verb method, std::string_view pattern, Handler handler);
  void addAsync(beast_http::verb method, std::string_view pattern, AsyncHandler handler);

  // Fills the request's parameters and runs the endpoint; an unknown path is a 404,
  // a known path with another method a 405. Where several routes of the method fit, the one
  // with a literal segment where the others have a parameter wins, whatever the order in
  // which they were added.
  boost::asio::awaitable<Reply> dispatch(ApiRequest& request) const;

 private:
  struct Route {
    beast_http::verb method;
    std::vector<std::string> segments;
    AsyncHandler handler;
  };
  // The route for the request, with its parameters filled in.
  const Route& match(ApiRequest& request) const;

  std::vector<Route> routes_;
};

std::vector<std::string> splitPath(std::string_view path);

}  // namespace zibo::http
