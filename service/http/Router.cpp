/*
 * Keeps routes as lists of segments and compares them with the request's path, split the same way.
 * Plain and awaiting handlers share one form, as add wraps a plain one in a coroutine. dispatch
 * lets match pick the route, fill request.params or throw the 404 or 405, and then awaits the
 * handler.
 */
#include "http/Router.h"

#include "http/ApiError.h"

namespace zibo::http {

std::vector<std::string> splitPath(std::string_view path) {
  std::vector<std::string> out;
  while (!path.empty()) {
    auto slash = path.find('/');
    auto segment = path.substr(0, slash);
    if (!segment.empty()) out.emplace_back(segment);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

void Router::add(beast_http::verb method, std::string_view pattern, Handler handler) {
  // The coroutine reads `handler` from the stored lambda, so the route must stay in place until it
  // finishes.
  addAsync(method, pattern, [handler = std::move(handler)](ApiRequest& request) -> boost::asio::awaitable<Reply> {
    co_return handler(request);
  });
}

void Router::addAsync(beast_http::verb method, std::string_view pattern, AsyncHandler handler) {
  routes_.push_back({method, splitPath(pattern), std::move(handler)});
}

boost::asio::awaitable<Reply> Router::dispatch(ApiRequest& request) const {
  auto reply = co_await match(request).handler(request);
  co_return reply;
}

namespace {

bool isParameter(const std::string& segment) {
  // "{}" holds no name and counts as a literal.
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

bool pathMatches(const std::vector<std::string>& pattern, const std::vector<std::string>& segments) {
  if (pattern.size() != segments.size()) return false;
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (!isParameter(pattern[i]) && pattern[i] != segments[i]) return false;
  return true;
}

// Whether `a` names the path more exactly than `b`: at the first segment where one has a
// literal and the other a parameter, the literal wins. "/card/order" beats "/card/{id}".
bool moreLiteral(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Both patterns have matched the same path, so they are equally long and b[i] exists.
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool aParam = isParameter(a[i]);
    if (aParam != isParameter(b[i])) return !aParam;
  }
  return false;
}

}  // namespace

const Router::Route& Router::match(ApiRequest& request) const {
  const auto segments = splitPath(request.path);
  bool pathKnown = false;
  const Route* best = nullptr;
  for (const auto& route : routes_) {
    if (!pathMatches(route.segments, segments)) continue;
    // Set before the method is compared, which is what tells a 405 from a 404.
    pathKnown = true;
    if (route.method != request.method) continue;
    // On a tie the route added first stays.
    if (!best || moreLiteral(route.segments, best->segments)) best = &route;
  }
  if (!best) {
    if (pathKnown) throw ApiError(405, "Método não permitido.");
    throw ApiError(404, "Rota não encontrada.");
  }
  std::map<std::string, std::string, std::less<>> params;
  // The braces are cut off the name: "/card/{id}" matched by "/card/7" sets "id" to "7".
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (isParameter(best->segments[i])) params[best->segments[i].substr(1, best->segments[i].size() - 2)] = segments[i];
  request.params = std::move(params);
  return *best;
}

}  // namespace zibo::http
