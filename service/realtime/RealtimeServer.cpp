#include "realtime/RealtimeServer.h"

#include "http/HttpSession.h"

namespace zibo::realtime {

namespace {
constexpr std::uint64_t kEventsApiBodyLimit = 1024 * 1024;
}

RealtimeServer::RealtimeServer(boost::asio::io_context& ioc, const boost::asio::ip::tcp::endpoint& endpoint,
                               Hub& hub, RealtimeSettings settings)
    : hub_(hub), settings_(std::move(settings)), eventsApi_(hub_, settings_) {
  listener_ = std::make_shared<http::Listener>(ioc, endpoint, [this](boost::asio::ip::tcp::socket socket) {
    std::make_shared<http::HttpSession>(
        std::move(socket),
        [this](const http::Message& message, const std::string&,
               std::optional<http::ReceivedForm>&) -> boost::asio::awaitable<http::Response> {
          co_return eventsApi_.handle(message);
        },
        [this](beast::tcp_stream stream, http::Message message) {
          std::make_shared<WebSocketSession>(std::move(stream), hub_, settings_)->start(std::move(message));
        },
        http::fixedBodyLimit(kEventsApiBodyLimit))
        ->start();
  });
}

}  // namespace zibo::realtime
