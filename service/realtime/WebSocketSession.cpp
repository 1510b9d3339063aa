/*
 * Runs one client connection from upgrade to close. Reads are chained, each frame being handled
 * before the next is asked for, and outgoing frames pass through one queue that is written one at
 * a time. The stream, queue, timer and flags belong to the lane's thread while subscriptions
 * belong to the hub's, so withHub posts work there and reply posts the answer back. A connection
 * ends through closeWith, which lets the queue drain before the closing handshake, or straight
 * through finish when the stream fails.
 */
#include "realtime/WebSocketSession.h"

#include "http/Json.h"
#include "http/Query.h"
#include "realtime/ChannelName.h"
#include "realtime/Signature.h"
#include "security/Random.h"

#include <boost/asio/post.hpp>

#include <iostream>
#include <type_traits>

namespace zibo::realtime {

namespace {

constexpr std::size_t kMaxMessageBytes = 64 * 1024;
constexpr std::size_t kMaxClientEventBytes = 10 * 1024;
// Counted in frames, not bytes; frames are shared between subscribers, so a queue entry is only a
// pointer.
constexpr std::size_t kMaxQueuedFrames = 4096;
constexpr int kClientEventsPerSecond = 10;

// Close codes and error codes of the protocol.
constexpr std::uint16_t kAppNotFound = 4001;
constexpr std::uint16_t kPathNotFound = 4005;
constexpr std::uint16_t kUnsupportedProtocol = 4007;
constexpr std::uint16_t kNoProtocol = 4008;
constexpr std::uint16_t kOverCapacity = 4100;
constexpr std::uint16_t kReconnectNow = 4200;
constexpr std::uint16_t kPongNotReceived = 4201;
// Sent inside an error frame only; the connection stays open, unlike with the close codes above.
constexpr int kClientEventRateLimited = 4301;
constexpr std::uint16_t kInternalError = 1011;

// Two independent draws without padding, such as "48213.907", which is the "<digits>.<digits>"
// form that channel signatures are made over.
std::string newSocketId() {
  return std::to_string(security::randomBelow(1'000'000'000)) + "." +
         std::to_string(security::randomBelow(1'000'000'000));
}

// The data is serialised first because eventFrame takes it as text. Invalid UTF-8 is replaced,
// since a strict dump would throw.
std::string eventText(std::string_view event, const nlohmann::json& data, std::string_view channel = {}) {
  return eventFrame(event, channel, data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Here `data` is a nested object rather than text, so eventFrame is not used. `code` may be null
// for errors that have no protocol number.
std::string errorText(const nlohmann::json& code, const std::string& message) {
  nlohmann::json frame = {{"event", "pusher:error"}, {"data", {{"code", code}, {"message", message}}}};
  return frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string authErrorText(const std::string& channel, const std::string& reason) {
  return eventText("pusher:subscription_error", {{"type", "AuthError"}, {"error", reason}, {"status", 401}}, channel);
}

}  // namespace

WebSocketSession::WebSocketSession(beast::tcp_stream stream, Hub& hub, boost::asio::any_io_executor hubExecutor,
                                   int lane, const RealtimeSettings& settings)
    : ws_(std::move(stream)), hub_(hub), hubExecutor_(std::move(hubExecutor)), lane_(lane), settings_(settings),
      socketId_(newSocketId()), activityTimer_(ws_.get_executor()) {}

// `work` runs after the caller has returned and on another thread, so it must own copies of what
// it needs and leave the lane's state alone, answering through reply. The session must already be
// held by a shared_ptr, which rules out calls from the constructor.
template <class Work>
void WebSocketSession::withHub(Work work) {
  boost::asio::post(hubExecutor_, [self = shared_from_this(), work = std::move(work)]() mutable {
    // The hub's thread serves every socket: one session's fault must not stop it.
    try {
      work(*self);
    } catch (const std::exception& e) {
      std::cerr << "[realtime] socket " << self->socketId_ << ": hub request failed: " << e.what() << '\n';
    }
  });
}

// May be called from any thread, because the queue is only touched once the posted job runs on the
// lane.
void WebSocketSession::reply(std::string frame) {
  boost::asio::post(ws_.get_executor(), [self = shared_from_this(), frame = std::make_shared<const std::string>(
                                                                          std::move(frame))]() mutable {
    self->send(std::move(frame));
  });
}

void WebSocketSession::start(http::Message request) {
  // The 30 seconds bound the opening and closing handshakes. Idle timeout and automatic pings are
  // off because the activity timer does that work with the protocol's own ping events.
  websocket::stream_base::timeout timeouts{std::chrono::seconds(30), websocket::stream_base::none(), false};
  ws_.set_option(timeouts);
  // A longer message fails the read, which takes onRead to finish.
  ws_.read_message_max(kMaxMessageBytes);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& response) { response.set(beast::http::field::server, "zibo-service"); }));
  // Copied because `request` is gone by the time the handshake completes.
  auto target = std::string(request.target());
  ws_.async_accept(request, [self = shared_from_this(), target](beast::error_code ec) { self->onAccept(ec, target); });
}

// The upgrade is accepted before path, key and protocol are checked, so that a refusal can reach
// the client as an error frame followed by a close code. A refused session is never connected to
// the hub and never starts reading.
void WebSocketSession::onAccept(beast::error_code ec, const std::string& target) {
  if (ec) return finish();
  auto split = http::splitTarget(target);
  const std::string prefix = "/app/";
  if (!split || split->path.rfind(prefix, 0) != 0) {
    sendError(kPathNotFound, "Path not found");
    return closeWith(kPathNotFound, "Path not found");
  }
  if (split->path.substr(prefix.size()) != settings_.appKey) {
    sendError(kAppNotFound, "Could not find app by key");
    return closeWith(kAppNotFound, "Could not find app by key");
  }
  auto query = http::parseQuery(split->query);
  auto protocol = query.find("protocol");
  if (protocol == query.end()) {
    sendError(kNoProtocol, "No protocol version supplied");
    return closeWith(kNoProtocol, "No protocol version supplied");
  }
  // Compared as text, so a value like "07" is refused.
  if (protocol->second != "5" && protocol->second != "6" && protocol->second != "7") {
    sendError(kUnsupportedProtocol, "Unsupported protocol version");
    return closeWith(kUnsupportedProtocol, "Unsupported protocol version");
  }

  // Posted before the client learns its socket id and before the first read, so the hub knows the
  // socket when its first subscription arrives.
  withHub([](WebSocketSession& session) { session.hub_.connect(session); });
  sendEvent("pusher:connection_established",
            {{"socket_id", socketId_}, {"activity_timeout", settings_.activityTimeoutSeconds}});
  lastActivity_ = std::chrono::steady_clock::now();
  armActivityTimer(std::chrono::seconds(settings_.activityTimeoutSeconds));
  readNext();
}

void WebSocketSession::readNext() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
}

void WebSocketSession::onRead(beast::error_code ec) {
  if (ec) return finish();
  lastActivity_ = std::chrono::steady_clock::now();
  // Whatever arrives counts as the answer to a ping, not just a pong.
  pingSent_ = false;
  auto text = beast::buffers_to_string(buffer_.data());
  // async_read appends to the buffer, so without this the next message would begin with the text
  // of this one.
  buffer_.consume(buffer_.size());
  if (!closing_) {
    // Nothing one client sends may stop the server: a fault while handling a frame
    // ends this connection only.
    try {
      handleMessage(text);
    } catch (const std::exception& e) {
      std::cerr << "[realtime] socket " << socketId_ << ": frame handling failed: " << e.what() << '\n';
      closeWith(kInternalError, "Internal server error");
    }
  }
  // Once closing, no further read is started here; the closing handshake reads for the peer's
  // close frame itself.
  if (!closing_) readNext();
}

void WebSocketSession::handleMessage(const std::string& text) {
  std::visit(
      [this](auto&& frame) {
        using Frame = std::decay_t<decltype(frame)>;
        if constexpr (std::is_same_v<Frame, PingFrame>) sendEvent("pusher:pong", nlohmann::json::object());
        else if constexpr (std::is_same_v<Frame, SubscribeFrame>) handleSubscribe(frame);
        else if constexpr (std::is_same_v<Frame, UnsubscribeFrame>)
          withHub([channel = frame.channel](WebSocketSession& session) { session.hub_.unsubscribe(session, channel); });
        else if constexpr (std::is_same_v<Frame, ClientEventFrame>) handleClientEvent(frame);
        else if constexpr (std::is_same_v<Frame, FrameError>) {
          sendError(frame.code ? nlohmann::json(*frame.code) : nlohmann::json(nullptr), frame.message);
          // The error frame is already queued, so it still goes out before the close.
          if (frame.close && frame.code) closeWith(static_cast<std::uint16_t>(*frame.code), frame.message);
        }
        // Pongs only count as activity; ignored frames need no answer.
      },
      readClientFrame(text));
}

// Checks in two stages. The lane verifies the signature and channel data, which need only the
// frame and this socket's id; then one hub job checks room and rights and subscribes, so no other
// hub work can come between check and subscription. Public channels skip both signature and rights
// but still count towards the channel limit.
void WebSocketSession::handleSubscribe(const SubscribeFrame& frame) {
  const auto& channel = frame.channel;
  auto refuse = [&](const std::string& reason) { send(std::make_shared<const std::string>(authErrorText(channel, reason))); };

  // What the frame alone decides is checked here; the socket's channels and the user's rights
  // are the hub's.
  const auto kind = channelKind(channel);
  std::optional<PresenceMember> member;
  if (kind != ChannelKind::Public) {
    if (!frame.auth) return refuse("Missing auth for " + channel);
    if (kind == ChannelKind::Presence && !frame.channelData) return refuse("Presence channels need channel_data");
    // On a private channel any channel_data sent is left out, so the signature must cover just the
    // socket id and channel.
    const auto channelData = kind == ChannelKind::Presence ? frame.channelData : std::nullopt;
    // The socket id is part of the signed text, so an auth string issued for another connection
    // does not match here.
    if (!verifyChannelAuth(settings_.appKey, settings_.appSecret, *frame.auth, socketId_, channel, channelData))
      return refuse("Invalid signature for " + channel);
    if (channelData) {
      auto parsed = http::parseJson(*channelData);
      const auto& data = parsed.value;
      // Accepts 7 or "7", but not 7.5, null or an empty string.
      if (!parsed.ok() || !data.is_object() || !data.contains("user_id") ||
          !(data["user_id"].is_string() || data["user_id"].is_number_integer()) ||
          (data["user_id"].is_string() && data["user_id"].get<std::string>().empty()))
        return refuse("channel_data must hold a user_id");
      member = PresenceMember{data["user_id"], data.value("user_info", nlohmann::json::object())};
    }
  }

  withHub([channel, kind, member](WebSocketSession& session) {
    auto& hub = session.hub_;
    if (!hub.hasRoomFor(session, channel))
      return session.reply(eventText("pusher:subscription_error",
                                     {{"type", "LimitReached"},
                                      {"error", "Too many channels on one connection (at most " +
                                                    std::to_string(hub.maxChannelsPerConnection()) + ")"},
                                      {"status", 429}},
                                     channel));
    if (kind != ChannelKind::Public) {
      // A signature proves a right as it was when signed; the right itself is checked now.
      auto user = hub.admittedUser(session, channel);
      if (!user) return session.reply(authErrorText(channel, "No access to " + channel));
      // The channel data may give the id as text or number: for user 7 both "7" and 7 match, while
      // "07" does not.
      if (member && member->userId != nlohmann::json(std::to_string(*user)) && member->userId != nlohmann::json(*user))
        return session.reply(authErrorText(channel, "channel_data names another user"));
    }
    const auto succeeded = hub.subscribe(session, channel, member);
    // Posted in the same hub job as the subscription, so events published later come after it on
    // the lane.
    session.reply(eventFrame("pusher_internal:subscription_succeeded", channel, succeeded));
  });
}

void WebSocketSession::handleClientEvent(const ClientEventFrame& frame) {
  const auto& channel = frame.channel;
  if (channelKind(channel) == ChannelKind::Public)
    return sendError(nullptr, "Client events are only allowed on private and presence channels");
  // Measures the data as serialised JSON, quotes and escapes included; the limit is 10240 bytes
  // and exactly that many still pass.
  if (frame.data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size() > kMaxClientEventBytes)
    return sendError(nullptr, "Client event is too large");

  const auto now = std::chrono::steady_clock::now();
  // A fixed window that opens with the first event at least a second after the previous window
  // began. Ten events pass and the eleventh is refused; refused events are counted too but do not
  // prolong the window.
  if (now - rateWindowStart_ >= std::chrono::seconds(1)) {
    rateWindowStart_ = now;
    eventsInWindow_ = 0;
  }
  if (++eventsInWindow_ > kClientEventsPerSecond)
    return sendError(kClientEventRateLimited, "Client event rejected due to rate limit");
  // Membership is looked up on the hub's thread, after any subscribe or unsubscribe this client
  // sent earlier.
  withHub([channel, event = frame.event, data = frame.data](WebSocketSession& session) {
    if (!session.hub_.isSubscribed(session, channel))
      return session.reply(errorText(nullptr, "Not subscribed to " + channel));
    session.hub_.sendClientEvent(session, channel, event, data);
  });
}

// Called on the hub's thread, so closing is posted to the lane that owns the flags and queue.
void WebSocketSession::reconnect() {
  boost::asio::post(ws_.get_executor(), [self = shared_from_this()] {
    self->closeWith(kReconnectNow, "The access token that signed channels has ended; reconnect");
  });
}

void WebSocketSession::sendEvent(std::string_view event, const nlohmann::json& data, std::string_view channel) {
  send(std::make_shared<const std::string>(eventText(event, data, channel)));
}

void WebSocketSession::sendError(const nlohmann::json& code, const std::string& message) {
  send(std::make_shared<const std::string>(errorText(code, message)));
}

void WebSocketSession::send(std::shared_ptr<const std::string> frame) {
  // Frames the hub sent before it learned of the closing can still arrive; they are dropped here
  // so that the queue can run empty.
  if (closing_ || finished_) return;
  if (queue_.size() >= kMaxQueuedFrames) {
    // A reader this far behind is dropped; the hub may be iterating, so close later.
    boost::asio::post(ws_.get_executor(), [self = shared_from_this()] { self->closeWith(kOverCapacity, "Over capacity"); });
    return;
  }
  queue_.push_back(std::move(frame));
  // When a write is in progress, its completion handler picks up the new frame.
  if (!writing_) writeNext();
}

// Writes the front frame and calls itself again on completion until the queue is empty. Only then
// does a pending close go out, so the frames queued before closeWith are delivered first.
void WebSocketSession::writeNext() {
  if (queue_.empty()) {
    writing_ = false;
    if (closing_ && !finished_) {
      websocket::close_reason reason(closeCode_);
      reason.reason = closeReason_;
      ws_.async_close(reason,
                      [self = shared_from_this()](beast::error_code) { self->finish(); });
    }
    return;
  }
  writing_ = true;
  ws_.text(true);
  // The frame stays at the front until the write completes, because the buffer only refers to its
  // text. The stream allows one write at a time, which `writing_` ensures.
  ws_.async_write(boost::asio::buffer(*queue_.front()),
                  [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    if (ec) return self->finish();
                    self->queue_.pop_front();
                    self->writeNext();
                  });
}

void WebSocketSession::closeWith(std::uint16_t code, const std::string& reason) {
  if (closing_ || finished_) return;
  // Set before anything else so that later sends are refused and a second closeWith cannot replace
  // the code and reason.
  closing_ = true;
  closeCode_ = code;
  closeReason_ = reason;
  withHub([](WebSocketSession& session) { session.hub_.disconnect(session); });
  activityTimer_.cancel();
  // With a write under way, the chain in writeNext reaches the close by itself; starting here as
  // well would overlap two writes.
  if (!writing_) writeNext();
}

void WebSocketSession::armActivityTimer(std::chrono::steady_clock::duration after) {
  activityTimer_.expires_after(after);
  // Holds only a weak pointer, so a waiting timer does not keep a finished session alive.
  // Re-arming or cancelling ends the earlier wait with an error, which is ignored.
  activityTimer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
    if (ec) return;
    if (auto self = weak.lock()) self->onActivityTimer();
  });
}

// The timer is not reset on every frame; when it fires, it works out from `lastActivity_` what is
// due. With 120 and 30 seconds, a client silent since 0 gets a ping at 120 and is closed at 150.
// If it answers at 125, the check at 150 finds 25 seconds of silence and waits another 95.
void WebSocketSession::onActivityTimer() {
  if (closing_ || finished_) return;
  const auto now = std::chrono::steady_clock::now();
  const auto activity = std::chrono::seconds(settings_.activityTimeoutSeconds);
  if (pingSent_) {
    if (now - lastActivity_ >= activity + std::chrono::seconds(settings_.pongTimeoutSeconds))
      return closeWith(kPongNotReceived, "Pong reply not received");
    return armActivityTimer(lastActivity_ + activity + std::chrono::seconds(settings_.pongTimeoutSeconds) - now);
  }
  if (now - lastActivity_ >= activity) {
    pingSent_ = true;
    sendEvent("pusher:ping", nlohmann::json::object());
    return armActivityTimer(std::chrono::seconds(settings_.pongTimeoutSeconds));
  }
  armActivityTimer(lastActivity_ + activity - now);
}

// Reached from failed reads and writes as well as from the completed close, so only the first call
// acts. Closing the socket makes operations still pending fail, and their handlers come back here
// and return at once.
void WebSocketSession::finish() {
  if (finished_) return;
  finished_ = true;
  // The hub's pointer to this session is dropped on its own thread; the request keeps the
  // session alive until then.
  withHub([](WebSocketSession& session) { session.hub_.disconnect(session); });
  beast::error_code ignored;
  activityTimer_.cancel();
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

}  // namespace zibo::realtime
