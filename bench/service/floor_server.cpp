// floor_server: the floor the local work service is measured against. A minimal Boost.Beast
// server that gives the benchmark's requests the same answers with nothing behind them: the
// authenticated read answers a fixed body (the service's own answer, from a file) to any bearer
// token; the WebSocket side speaks just enough of the realtime protocol to connect, subscribe and
// receive; the events API broadcasts each event's frame, encoded once, to the channel's
// subscribers. No store, no signature checks, no rights: whatever the service costs above this is
// its own work.
//
// Usage: floor_server --body <file> [--port 0] [--threads 1]
// Prints "floor ready: api http://127.0.0.1:<port>/api realtime ws://127.0.0.1:<port>/app/<key>".
// Boost 1.74 uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Frame = std::shared_ptr<const std::string>;

namespace {

// Channel events carry "channel", and an empty name leaves the key out, as the connection and pong
// frames need. The data goes in as a JSON string, not a nested object: data {} becomes
// "data":"{}", with any quotes inside it escaped.
std::string event_frame(const std::string& event, const std::string& channel, const std::string& data) {
  nlohmann::json frame{{"event", event}, {"data", data}};
  if (!channel.empty()) frame["channel"] = channel;
  return frame.dump();
}

class WebSocketSession;

// Who listens on which channel.
class Channels {
 public:
  void add(const std::string& channel, const std::shared_ptr<WebSocketSession>& session) {
    std::lock_guard lock(mutex_);
    // The set holds owning pointers, so a subscribed session stays alive until remove() runs.
    // Subscribing twice to one channel still delivers each event once.
    members_[channel].insert(session);
  }
  void remove(const std::shared_ptr<WebSocketSession>& session) {
    std::lock_guard lock(mutex_);
    // A session keeps no list of its channels, so every set is searched. Emptied sets stay in the
    // map.
    for (auto& [name, sessions] : members_) sessions.erase(session);
  }
  // Returns a copy, so the caller delivers without holding the lock, and a session leaving
  // meanwhile stays valid through its pointer.
  std::vector<std::shared_ptr<WebSocketSession>> members(const std::string& channel) {
    std::lock_guard lock(mutex_);
    const auto it = members_.find(channel);
    if (it == members_.end()) return {};
    return {it->second.begin(), it->second.end()};
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::set<std::shared_ptr<WebSocketSession>>> members_;
};

class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  WebSocketSession(tcp::socket socket, Channels& channels) : ws_(std::move(socket)), channels_(channels) {}

  void start(http::request<http::string_body> upgrade) {
    ws_.async_accept(upgrade, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->send(std::make_shared<const std::string>(
          event_frame("pusher:connection_established", "", R"({"socket_id":"1.1","activity_timeout":120})")));
      self->read();
    });
  }

  // Callable from any thread: the frame is queued on this session's strand.
  void deliver(Frame frame) {
    // The socket was accepted on its own strand, so this post keeps the queue and the stream to
    // one handler at a time without a mutex. Only the pointer travels; the text is shared by all
    // receivers.
    asio::post(ws_.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
      self->send(std::move(frame));
    });
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->channels_.remove(self);
      self->handle(beast::buffers_to_string(self->buffer_.data()));
      // Reads append to the buffer, so without this the next message would arrive glued to the
      // previous one.
      self->buffer_.consume(self->buffer_.size());
      self->read();
    });
  }

  void handle(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object, and is
    // ignored like any unknown event.
    const auto message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object() || !message.contains("event") || !message["event"].is_string()) return;
    const auto& event = message["event"].get_ref<const std::string&>();
    if (event == "pusher:ping") {
      send(std::make_shared<const std::string>(event_frame("pusher:pong", "", "{}")));
    } else if (event == "pusher:subscribe" && message.contains("data") && message["data"].is_object() &&
               message["data"].contains("channel") && message["data"]["channel"].is_string()) {
      const auto channel = message["data"]["channel"].get<std::string>();
      // Joining before confirming loses no event in between. An event published by another thread
      // is posted to this strand and runs after this handler, so the confirmation is still queued
      // first.
      channels_.add(channel, shared_from_this());
      send(std::make_shared<const std::string>(event_frame("pusher_internal:subscription_succeeded", channel, "{}")));
    }
  }

  void send(Frame frame) {
    queue_.push_back(std::move(frame));
    // The stream allows one write at a time. Size 1 means nothing was in flight; with three quick
    // sends the first starts writing and the completion handler sends the other two in order.
    if (queue_.size() == 1) write();
  }

  void write() {
    ws_.text(true);
    // The buffer only points at the text, so the frame must stay at the front of the queue until
    // the write completes.
    ws_.async_write(asio::buffer(*queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->channels_.remove(self);
      self->queue_.pop_front();
      if (!self->queue_.empty()) self->write();
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<Frame> queue_;
  Channels& channels_;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, Channels& channels, const std::string& body)
      : stream_(std::move(socket)), channels_(channels), body_(body) {}

  void read() {
    // Clears the previous request's headers and body. The buffer is kept, since it may already
    // hold the start of the next request.
    request_ = {};
    http::async_read(stream_, buffer_, request_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (!ec) self->handle();
    });
  }

 private:
  void handle() {
    if (websocket::is_upgrade(request_)) {
      // The socket moves to the new session, and with no further read started here this object
      // ends with the current handler.
      std::make_shared<WebSocketSession>(stream_.release_socket(), channels_)->start(std::move(request_));
      return;
    }
    const std::string target(request_.target());
    // Tested before the /api/ branch, so a POST such as /api/events publishes and needs no token.
    if (request_.method() == http::verb::post && target.find("/events") != std::string::npos) {
      publish();
      return answer(http::status::ok, "{}");
    }
    if (target.rfind("/api/", 0) == 0) {
      const auto authorization = request_[http::field::authorization];
      // A missing header reads as empty and gets the 401 too.
      if (authorization.substr(0, 7) != "Bearer ") return answer(http::status::unauthorized, R"({"message":"Unauthenticated."})");
      return answer(http::status::ok, body_);
    }
    answer(http::status::not_found, R"({"message":"Not found"})");
  }

  void publish() {
    const auto event = nlohmann::json::parse(request_.body(), nullptr, false);
    if (!event.is_object() || !event.contains("name") || !event["name"].is_string() || !event.contains("channels") ||
        !event["channels"].is_array()) {
      return;
    }
    // Data that is missing or not a string is sent as an empty string.
    const std::string data = event.contains("data") && event["data"].is_string() ? event["data"].get<std::string>() : "";
    for (const auto& channel : event["channels"]) {
      if (!channel.is_string()) continue;
      // Encoded once per channel: two channels with 100 subscribers each cost two encodings and
      // 200 posts.
      const auto frame = std::make_shared<const std::string>(
          event_frame(event["name"].get<std::string>(), channel.get<std::string>(), data));
      for (const auto& session : channels_.members(channel.get<std::string>())) session->deliver(frame);
    }
  }

  void answer(http::status status, const std::string& body) {
    // On the heap and captured below, because the asynchronous write needs the response alive
    // until it completes.
    auto response = std::make_shared<http::response<http::string_body>>(status, request_.version());
    response->set(http::field::content_type, "application/json");
    response->keep_alive(request_.keep_alive());
    response->body() = body;
    response->prepare_payload();
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
      // The next request is read only after this answer is written, so request_ serves one request
      // at a time.
      if (!ec && response->keep_alive()) self->read();
    });
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  Channels& channels_;
  // Refers to the string in main, which must outlive every session.
  const std::string& body_;
};

void accept(tcp::acceptor& acceptor, asio::io_context& io, Channels& channels, const std::string& body) {
  acceptor.async_accept(asio::make_strand(io), [&](beast::error_code ec, tcp::socket socket) {
    if (!ec) std::make_shared<HttpSession>(std::move(socket), channels, body)->read();
    // Rearms after failures too, so one accept is always pending and io.run() keeps running.
    accept(acceptor, io, channels, body);
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options{{"--port", "0"}, {"--threads", "1"}, {"--body", ""}};
  // Takes name and value in pairs; a last name without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  std::ifstream file(options["--body"], std::ios::binary);
  const std::string body(std::istreambuf_iterator<char>(file), {});
  if (body.empty()) {
    std::cerr << "usage: floor_server --body <file> [--port 0] [--threads 1]\n";
    return 2;
  }
  // Text that is not a number counts as 0 and becomes 1.
  const int threads = std::max(1, std::atoi(options["--threads"].c_str()));

  asio::io_context io(threads);
  tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(std::atoi(options["--port"].c_str()))});
  Channels channels;
  accept(acceptor, io, channels, body);
  // Port 0 lets the system choose, so the real port is read back.
  const auto port = acceptor.local_endpoint().port();
  std::cout << "floor ready: api http://127.0.0.1:" << port << "/api realtime ws://127.0.0.1:" << port << "/app/floor"
            << std::endl;

  std::vector<std::thread> workers;
  // Starts at 1 because the main thread also runs the loop: --threads 4 makes three workers.
  for (int i = 1; i < threads; ++i) workers.emplace_back([&io] { io.run(); });
  io.run();
  for (auto& worker : workers) worker.join();
  return 0;
}
