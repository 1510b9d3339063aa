#pragma once
// The HTTP events API of the realtime port: POST /apps/{id}/events and
// /apps/{id}/batch_events, signed with the app key and secret.
#include "http/Request.h"
#include "realtime/Hub.h"
#include "realtime/WebSocketSession.h"

namespace zibo::realtime {

class EventsApi {
 public:
  // Calls are answered on the thread that reads them, once checked; the events are handed to
  // the hub's thread (`hubExecutor`) and delivered from there, so the publisher never waits
  // for the fan-out.
  EventsApi(Hub& hub, boost::asio::any_io_executor hubExecutor, const RealtimeSettings& settings)
      : hub_(hub), hubExecutor_(std::move(hubExecutor)), settings_(settings) {}

  http::Response handle(const http::Message& message);

 private:
  struct Event {
    std::string name;
    std::string dataText;
    std::vector<std::string> channels;
    std::string exceptSocketId;
  };
  // One event ({name, data, channel(s), socket_id}), every field checked; throws ApiError.
  static Event validEvent(const nlohmann::json& event);

  Hub& hub_;
  boost::asio::any_io_executor hubExecutor_;
  const RealtimeSettings& settings_;
};

}  // namespace zibo::realtime
