/*
 * Accepts sockets on the hub's context, gives each one a lane in turn, and reads its first HTTP
 * request on that lane. An upgrade request turns into a WebSocketSession that takes over the
 * stream; other requests are answered by the events API. A session's lane number is what lets the
 * hub send its frames to the right thread, so the hub's executor list and `lanes_` have to keep
 * the same order.
 */
#include "realtime/RealtimeServer.h"

#include "http/HttpSession.h"

#include <boost/asio/post.hpp>

namespace zibo::realtime {

namespace {
constexpr std::uint64_t kEventsApiBodyLimit = 1024 * 1024;
}

RealtimeServer::RealtimeServer(boost::asio::io_context& hubContext, std::vector<boost::asio::io_context*> lanes,
                               const boost::asio::ip::tcp::endpoint& endpoint, Hub& hub, RealtimeSettings settings)
    : hubContext_(hubContext), lanes_(std::move(lanes)), hub_(hub), settings_(std::move(settings)),
      eventsApi_(hub_, hubContext_.get_executor(), settings_), grantExpiry_(hubContext_.get_executor(), hub_) {
  std::vector<boost::asio::any_io_executor> executors;
  // Position i here is the lane number startSession later finds for a socket on `lanes_[i]`.
  for (auto* lane : lanes_) executors.push_back(lane->get_executor());
  hub_.setLanes(std::move(executors));
  listener_ = std::make_shared<http::Listener>(
      hubContext_, endpoint, [this](boost::asio::ip::tcp::socket socket) { startSession(std::move(socket)); },
      [this]() -> boost::asio::io_context& {
        // With three lanes, connections go to 0, 1, 2, 0 and so on; without lanes the modulo would
        // divide by zero.
        if (lanes_.empty()) return hubContext_;
        return *lanes_[nextLane_++ % lanes_.size()];
      });
}

void RealtimeServer::startSession(boost::asio::ip::tcp::socket socket) {
  // Stays -1 when the socket runs on the hub's own context, which Subscriber::lane() defines as
  // having no lane.
  int lane = -1;
  auto& context = boost::asio::query(socket.get_executor(), boost::asio::execution::context);
  for (std::size_t i = 0; i < lanes_.size(); ++i)
    if (&context == lanes_[i]) lane = static_cast<int>(i);
  // From here on the connection is touched only on its own thread.
  auto executor = socket.get_executor();
  boost::asio::post(executor, [this, lane, socket = std::move(socket)]() mutable {
    std::make_shared<http::HttpSession>(
        std::move(socket),
        [this](const http::Message& message, const http::RequestTarget&, const std::string&,
               std::optional<http::ReceivedForm>&) -> boost::asio::awaitable<http::Response> {
          co_return eventsApi_.handle(message);
        },
        [this, lane](beast::tcp_stream stream, http::Message message) {
          std::make_shared<WebSocketSession>(std::move(stream), hub_, hubContext_.get_executor(), lane, settings_)
              ->start(std::move(message));
        },
        http::fixedBodyLimit(kEventsApiBodyLimit))
        ->start();
  });
}

}  // namespace zibo::realtime
