/*
 * Stores each route as a list of path segments and tries them in the order they were added; the
 * first to fit both path and method wins. A literal path must therefore be added before a pattern
 * that would also fit it. Plain handlers are wrapped as coroutines, so dispatch awaits just one
 * kind.
 */
#include "http/Router.h"

#include "http/ApiError.h"

namespace zibo::http {

std::vector<std::string> splitPath(std::string_view path) {
  std::vector<std::string> out;
  while (!path.empty()) {
    auto slash = path.find('/');
    auto segment = path.substr(0, slash);
    // Empty segments are dropped, so "/a//b/" equals "/a/b".
    if (!segment.empty()) out.emplace_back(segment);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

void Router::add(beast_http::verb method, std::string_view pattern, Handler handler) {
  // The coroutine uses the captured handler through the stored lambda, so the route must stay
  // alive until the call finishes.
  addAsync(method, pattern, [handler = std::move(handler)](ApiRequest& request) -> boost::asio::awaitable<Reply> {
    co_return handler(request);
  });
}

void Router::addAsync(beast_http::verb method, std::string_view pattern, AsyncHandler handler) {
  routes_.push_back({method, splitPath(pattern), std::move(handler)});
}

boost::asio::awaitable<Reply> Router::dispatch(ApiRequest& request) const {
  // The request is held by reference and must outlive the await; errors from match() reach the
  // awaiting caller.
  auto reply = co_await match(request).handler(request);
  co_return reply;
}

const Router::Route& Router::match(ApiRequest& request) const {
  const auto segments = splitPath(request.path);
  bool pathKnown = false;
  for (const auto& route : routes_) {
    if (route.segments.size() != segments.size()) continue;
    std::map<std::string, std::string, std::less<>> params;
    bool matches = true;
    for (std::size_t i = 0; i < segments.size() && matches; ++i) {
      const auto& want = route.segments[i];
      // Pattern "/enterprise/{uuid}/uuid" against "/enterprise/7/uuid" stores "7" under "uuid". A
      // bare "{}" is compared literally.
      if (want.size() > 2 && want.front() == '{' && want.back() == '}') {
        params[want.substr(1, want.size() - 2)] = segments[i];
      } else {
        matches = want == segments[i];
      }
    }
    if (!matches) continue;
    // The search goes on, as a later route may have the same path with the right method.
    pathKnown = true;
    if (route.method != request.method) continue;
    request.params = std::move(params);
    return route;
  }
  if (pathKnown) throw ApiError(405, "Método não permitido.");
  throw ApiError(404, "Rota não encontrada.");
}

}  // namespace zibo::http
