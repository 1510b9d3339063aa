#pragma once
// Web addresses as the link preview reads them: absolute http and https addresses only,
// and references in a page resolved against the page's address.
#include <optional>
#include <string>
#include <string_view>

namespace zibo::preview {

struct WebAddress {
  std::string scheme;  // "http" or "https"
  std::string host;    // lower case; IPv6 without brackets
  std::string port;    // empty for the scheme's default
  std::string path;    // from the first "/", with the query, without the fragment

  std::string text() const;
  std::string origin() const;
};

// An absolute http(s) address without user info, spaces or control characters.
std::optional<WebAddress> parseWebAddress(std::string_view text);

// A reference found in a page (absolute, "//host/...", "/path", or relative), as an absolute
// http(s) address; nullopt for other schemes (javascript:, data:, ...).
std::optional<WebAddress> resolveReference(const WebAddress& base, std::string_view reference);

}  // namespace zibo::preview
