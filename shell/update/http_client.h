#pragma once
// The updater's view of HTTP: one GET with headers, the body streamed in chunks.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace app_lib::update {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
  long status = 0;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  struct Callbacks {
    // Once the status line and headers are in, before any body: the announced body length.
    std::function<void(long status, std::optional<std::uint64_t> content_length)> on_start;
    std::function<void(std::span<const std::uint8_t> chunk)> on_chunk;
    // Asked now and then from the transfer's thread; true abandons the transfer.
    std::function<bool()> cancelled;
  };
  // Throws UpdateError with the transport's text when no response arrives or the transfer
  // breaks off.
  virtual HttpResponse get(const std::string& url, const Headers& headers, const Callbacks& callbacks) = 0;
  // Makes running and later transfers fail soon (the app is going away).
  virtual void cancel() {}
};

}  // namespace app_lib::update
