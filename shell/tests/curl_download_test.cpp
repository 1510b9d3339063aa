// The updater over the real HTTP client, against a loopback server that streams an archive with
// no announced length: the size limit ends the transfer with its own text, not a transport error.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "persistence/log_sink.h"
#include "temp_dir.h"
#include "update/curl_http_client.h"
#include "update/update_error.h"
#include "update/updater.h"

using namespace app_lib;

namespace {

// Answers one request with 200, no length, and `body_bytes` bytes sent until the client hangs up.
class EndlessServer {
 public:
  // Binds and listens before the thread starts, so url() is valid and a client can connect as soon
  // as the constructor returns, even if accept has not been reached yet.
  explicit EndlessServer(std::size_t body_bytes) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero by the initializer, so the kernel picks a free one; getsockname
    // below reads back which, and parallel test runs do not collide.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, body_bytes] {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      char request[4096];
      if (recv(client, request, sizeof request, 0) <= 0) return void(close(client));
      // Without a Content-Length the body ends only when the connection closes, so the client
      // cannot refuse the archive up front and has to count bytes as they arrive.
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
      send(client, head.data(), head.size(), MSG_NOSIGNAL);
      const std::string chunk(16 * 1024, 'x');
      for (std::size_t sent = 0; sent < body_bytes; sent += chunk.size()) {
        // The client is expected to hang up in mid-body. MSG_NOSIGNAL turns that into a failed
        // send that ends the loop, where a SIGPIPE would kill the whole test process.
        if (send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
        sent_ = sent + chunk.size();
      }
      close(client);
    });
  }
  ~EndlessServer() {
    // On Linux, closing a listening socket does not wake a thread blocked in accept, but shutdown
    // does. Without it the join would hang whenever no client had connected.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/release.tar.gz"; }
  std::size_t sent() const { return sent_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  // Written by the server thread while the test thread reads it through sent(), hence atomic.
  std::atomic<std::size_t> sent_ = 0;
  std::thread thread_;
};

struct NoLog final : persistence::LogSink {
  void write(persistence::LogLevel, std::string_view, std::string_view) override {}
};

}  // namespace

TEST(CurlDownload, AnEndlessArchiveStopsAtTheSizeLimitWithItsOwnText) {
  TempDir root;
  std::filesystem::create_directories(root.path() / "Zibo");
  // Any well-formed key: the transfer fails before a signature is looked at.
  const std::string key =
      "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMDAwMDAwMDAwMDAwMDAwMApSV1FBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQQo=";
  NoLog log;
  // The limit of 256 * 1024 is the 262144 that the expected error text names; change both
  // together.
  update::Updater updater({.endpoint = "", .public_key = key, .current_version = "1.0.8", .target = "linux",
                           .arch = "x86_64", .package_kind = std::nullopt, .install_folder = root.path() / "Zibo",
                           .executable_name = "app", .max_download_bytes = 256 * 1024},
                          std::make_shared<update::CurlHttpClient>(), log);
  EndlessServer server(64 * 1024 * 1024);
  const update::FoundUpdate found{.manifest = {}, .entry = {server.url(), ""}, .current_version = "1.0.8", .headers = {}};
  try {
    updater.download(found, [](nlohmann::json) {});
    FAIL() << "the download should have failed";
  } catch (const update::UpdateError& error) {
    EXPECT_STREQ(error.what(), "the update is larger than the allowed 262144 bytes");
  }
  // Socket buffers let the server send more than the client accepts, so the bound is the full 64
  // MiB and not the 256 KiB limit.
  EXPECT_LT(server.sent(), 64u * 1024 * 1024) << "the transfer was abandoned, not read to its end";
  // The root holds just the Zibo folder made above; a partial download left beside it would make
  // the count 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 1) << "nothing left beside the app";
}
