#pragma once
// The compiled-in web bundle: exact path -> Brotli bytes, looked up in constant time and
// decompressed per request. It never touches the file system.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app_lib::bundle {

struct Entry {
  std::span<const std::uint8_t> compressed;
  std::size_t original_size = 0;
};

struct Response {
  std::string path;  // the bundle path that answered, after the fallback chain
  std::string_view content_type;
  std::vector<std::uint8_t> body;
};

class WebBundle {
 public:
  struct Source {
    std::string_view path;  // absolute, e.g. "/index.html"
    Entry entry;
  };

  explicit WebBundle(std::span<const Source> sources);

  // The table compiled into this executable.
  static WebBundle compiled_in();

  // Serves a request path (query and fragment ignored, percent-encoding decoded). Missing paths
  // try P + ".html", P + "/index.html" and last "index.html", so client routes load the entry
  // page. Empty when even "index.html" is missing, which a valid bundle never is.
  std::optional<Response> serve(std::string_view request_path) const;

  // The bundle path a request resolves to, without decompressing.
  std::optional<std::string> resolve(std::string_view request_path) const;

  std::size_t size() const noexcept { return entries_.size(); }
  std::vector<std::string_view> paths() const;

 private:
  const Entry* find(std::string_view path_without_slash) const;

  std::unordered_map<std::string_view, Entry> entries_;  // keys without the leading "/"
};

// "%2F" -> "/"; malformed escapes stay as written.
std::string percent_decode(std::string_view text);

// Brotli stream -> bytes; throws std::runtime_error on a corrupt stream.
std::vector<std::uint8_t> brotli_decompress(std::span<const std::uint8_t> compressed,
                                            std::size_t original_size);

}  // namespace app_lib::bundle
