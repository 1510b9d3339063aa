#pragma once
// Maps a method and a path pattern ("/enterprise/{uuid}/uuid") to an endpoint.
#include "http/Request.h"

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
};

using Handler = std::function<Reply(ApiRequest&)>;

class Router {
 public:
  void add(beast_http::verb method, std::string_view pattern, Handler handler);

  // Fills the request's parameters and runs the endpoint; an unknown path is a 404,
  // a known path with another method a 405.
  Reply dispatch(ApiRequest& request) const;

 private:
  struct Route {
    beast_http::verb method;
    std::vector<std::string> segments;
    Handler handler;
  };
  std::vector<Route> routes_;
};

std::vector<std::string> splitPath(std::string_view path);

}  // namespace zibo::http
