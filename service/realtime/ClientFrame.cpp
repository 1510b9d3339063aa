/*
 * Turns one client message into a typed frame: the JSON is parsed, the event name picks a reader,
 * and that reader checks the fields it needs. Failures come back as FrameError values. A message
 * that is not an object with a text event asks for the connection to be closed, while a bad field
 * leaves it open.
 */
#include "realtime/ClientFrame.h"

#include "http/Json.h"
#include "realtime/ChannelName.h"

namespace zibo::realtime {

namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxEventNameLength = 200;

FrameError unreadable() { return {kInvalidMessageCode, "Invalid message format", true}; }

// A text member of an object, when it is there and is a text.
std::optional<std::string> textMember(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Subscription messages may carry `data` as an object or as JSON text holding one.
std::optional<json> dataObject(const json& message) {
  // Text that does not parse, or that holds an array or a number, counts as absent, so the caller
  // answers as if the channel were missing.
  auto it = message.find("data");
  if (it == message.end()) return std::nullopt;
  if (it->is_object()) return *it;
  if (!it->is_string()) return std::nullopt;
  auto parsed = http::parseJson(it->get_ref<const std::string&>());
  if (!parsed.ok() || !parsed.value.is_object()) return std::nullopt;
  return std::move(parsed.value);
}

// Bounds the echo of a refused name: one of 5000 bytes comes back as its first 200.
std::string shown(const std::string& channel) { return channel.substr(0, 200); }

ClientFrame subscribe(const json& message) {
  auto data = dataObject(message);
  auto channel = data ? textMember(*data, "channel") : std::nullopt;
  if (!channel) return FrameError{std::nullopt, "Subscription requires a channel"};
  if (!isValidChannelName(*channel)) return FrameError{std::nullopt, "Invalid channel name: " + shown(*channel)};
  return SubscribeFrame{*channel, textMember(*data, "auth"), textMember(*data, "channel_data")};
}

// The name is not validated, because Hub::unsubscribe does nothing for a channel the socket is not
// on.
ClientFrame unsubscribe(const json& message) {
  auto data = dataObject(message);
  auto channel = data ? textMember(*data, "channel") : std::nullopt;
  if (!channel) return FrameError{std::nullopt, "Unsubscribe requires a channel"};
  return UnsubscribeFrame{*channel};
}

// Here the channel sits at the top level of the message, not inside data, and data is passed on as
// it came: a text holding JSON stays a text.
ClientFrame clientEvent(std::string event, const json& message) {
  if (event.size() > kMaxEventNameLength) return FrameError{std::nullopt, "Client event name is too long"};
  auto channel = textMember(message, "channel");
  if (!channel) return FrameError{std::nullopt, "Client events require a channel"};
  if (!isValidChannelName(*channel)) return FrameError{std::nullopt, "Invalid channel name: " + shown(*channel)};
  auto data = message.find("data");
  return ClientEventFrame{std::move(event), *channel, data == message.end() ? json(nullptr) : *data};
}

}  // namespace

ClientFrame readClientFrame(std::string_view text) {
  auto parsed = http::parseJson(text);
  if (!parsed.ok() || !parsed.value.is_object()) return unreadable();
  const auto& message = parsed.value;
  auto event = textMember(message, "event");
  if (!event) return unreadable();

  if (*event == "pusher:ping") return PingFrame{};
  if (*event == "pusher:pong") return PongFrame{};
  if (*event == "pusher:subscribe") return subscribe(message);
  if (*event == "pusher:unsubscribe") return unsubscribe(message);
  // event is a copy, so moving it out leaves the message whole for the lookups that follow.
  if (event->starts_with("client-")) return clientEvent(std::move(*event), message);
  return IgnoredFrame{};
}

}  // namespace zibo::realtime
