/*
 * Accepts signed HTTP calls that publish events to channels. handle() checks the route, the
 * signature and the body in that order, and only then posts the finished events to the hub's
 * executor, so a refused call leaves the hub untouched. Refusals from either method travel as
 * ApiError and become a JSON answer in one place. A 200 means that the events were queued, not
 * that they have reached a socket.
 */
#include "realtime/EventsApi.h"

#include "http/ApiError.h"
#include "http/HttpSession.h"
#include "http/Json.h"
#include "realtime/ChannelName.h"
#include "realtime/Signature.h"
#include "store/Clock.h"

#include <boost/asio/post.hpp>

namespace zibo::realtime {

namespace {
// The error texts below spell out the channel and batch limits, so a change here has to be made
// there too.
constexpr std::size_t kMaxChannels = 100;
constexpr std::size_t kMaxBatch = 10;
constexpr std::size_t kMaxDataBytes = 64 * 1024;
}  // namespace

http::Response EventsApi::handle(const http::Message& message) {
  // Read ahead of the try block because the catch needs them for its answer as well.
  const unsigned version = message.version();
  const bool keepAlive = message.keep_alive();
  try {
    auto target = http::splitTarget(std::string(message.target()));
    if (!target) throw http::ApiError::badRequest("Invalid request target");
    // The closing slash matters: with app id "1", the path "/apps/12/events" does not match the
    // prefix and is answered as an unknown app.
    const std::string appPrefix = "/apps/" + settings_.appId + "/";
    if (target->path.rfind("/apps/", 0) == 0 && target->path.rfind(appPrefix, 0) != 0)
      throw http::ApiError(404, "Unknown app id");
    const bool single = target->path == appPrefix + "events";
    const bool batch = target->path == appPrefix + "batch_events";
    if (!single && !batch) throw http::ApiError(404, "Not found");
    if (message.method() != http::beast_http::verb::post) throw http::ApiError(405, "Method not allowed");

    // The signature covers the raw body and is checked before parsing, so an unsigned call never
    // reaches the JSON parser.
    auto problem = eventsApiProblem(settings_.appKey, settings_.appSecret, "POST", target->path, target->query,
                                    message.body(), store::nowEpochSeconds());
    if (problem) throw http::ApiError(401, *problem);

    auto parsed = http::parseJson(message.body());
    if (parsed.problem == http::JsonProblem::TooDeep) throw http::ApiError(422, "The body is nested too deeply");
    const auto& body = parsed.value;
    if (!parsed.ok() || !body.is_object()) throw http::ApiError::badRequest("The body must be a JSON object");
    // A batch is checked whole before anything goes out: a refused call delivers nothing.
    std::vector<Event> events;
    if (single) {
      events.push_back(validEvent(body));
    } else {
      // A missing "batch" becomes null, which fails the array test and is answered like a wrong
      // type.
      auto batchList = body.value("batch", nlohmann::json());
      if (!batchList.is_array() || batchList.empty() || batchList.size() > kMaxBatch)
        throw http::ApiError::badRequest("batch must list 1 to 10 events");
      for (const auto& event : batchList) events.push_back(validEvent(event));
    }
    // The job owns the events but only refers to the hub, so the hub must outlive whatever is
    // queued on its executor.
    boost::asio::post(hubExecutor_, [&hub = hub_, events = std::move(events)] {
      for (const auto& event : events)
        for (const auto& channel : event.channels) hub.publishText(channel, event.name, event.dataText, event.exceptSocketId);
    });
    return http::jsonResponse(200, nlohmann::json::object(), version, keepAlive);
  } catch (const http::ApiError& e) {
    return http::jsonResponse(e.status(), {{"error", e.what()}, {"message", e.what()}}, version, keepAlive);
  }
}

EventsApi::Event EventsApi::validEvent(const nlohmann::json& event) {
  if (!event.is_object()) throw http::ApiError::badRequest("Each event must be an object");
  auto name = event.value("name", nlohmann::json());
  if (!name.is_string() || name.get<std::string>().empty() || name.get<std::string>().size() > 200)
    throw http::ApiError::badRequest("name must be a text of 1 to 200 characters");
  auto data = event.value("data", nlohmann::json());
  // A text goes out as it is, without added quotes; any other value is serialised, and absent data
  // becomes the text "null". The size limit applies to this result in bytes, so 65536 passes and
  // 65537 is refused.
  std::string dataText = data.is_string() ? data.get<std::string>() : data.dump();
  if (dataText.size() > kMaxDataBytes) throw http::ApiError(413, "data is too large");

  std::vector<std::string> channels;
  // An array in "channels" wins over "channel". If "channels" has another type, "channel" is
  // tried, and if neither fits the list stays empty and is refused below.
  if (auto list = event.value("channels", nlohmann::json()); list.is_array()) {
    for (const auto& c : list) {
      if (!c.is_string()) throw http::ApiError::badRequest("channels must be texts");
      channels.push_back(c.get<std::string>());
    }
  } else if (auto one = event.value("channel", nlohmann::json()); one.is_string()) {
    channels.push_back(one.get<std::string>());
  }
  if (channels.empty() || channels.size() > kMaxChannels)
    throw http::ApiError::badRequest("channels must list 1 to 100 channels");
  for (const auto& channel : channels)
    if (!isValidChannelName(channel)) throw http::ApiError::badRequest("Invalid channel name");

  std::string except;
  // An absent or null socket_id leaves the text empty, which the hub's delivery takes as excluding
  // nobody.
  if (auto socket = event.value("socket_id", nlohmann::json()); socket.is_string()) {
    except = socket.get<std::string>();
    if (!isValidSocketId(except)) throw http::ApiError::badRequest("Invalid socket_id");
  } else if (!socket.is_null()) {
    throw http::ApiError::badRequest("socket_id must be a text");
  }
  return {name.get<std::string>(), std::move(dataText), std::move(channels), std::move(except)};
}

}  // namespace zibo::realtime
