#pragma once
// What a realtime client sent, read and type-checked before the session acts on it.
// Every field of a frame comes from outside: a missing or wrongly typed one becomes a
// FrameError carrying the protocol's answer, never an exception.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zibo::realtime {

struct PingFrame {};
struct PongFrame {};

struct SubscribeFrame {
  std::string channel;  // a valid channel name
  // Absent when missing or not a text; the session then refuses private and presence channels.
  std::optional<std::string> auth;
  std::optional<std::string> channelData;
};

struct UnsubscribeFrame {
  std::string channel;
};

struct ClientEventFrame {
  std::string event;    // "client-…", at most 200 characters
  std::string channel;  // a valid channel name
  nlohmann::json data;  // any JSON value, null when absent
};

// Events the service does not serve (user sign-in, unknown names): ignored.
struct IgnoredFrame {};

// Answered with pusher:error; `code` is null for errors that have no protocol code,
// and `close` ends the connection with that code.
struct FrameError {
  std::optional<int> code;
  std::string message;
  bool close = false;
};

using ClientFrame =
    std::variant<PingFrame, PongFrame, SubscribeFrame, UnsubscribeFrame, ClientEventFrame, IgnoredFrame, FrameError>;

// The protocol's close code for a message that cannot be read at all.
constexpr int kInvalidMessageCode = 4200;

ClientFrame readClientFrame(std::string_view text);

}  // namespace zibo::realtime
