#pragma once
// Addresses that open the app at one of its own pages: zibo://localhost/<path>, as the links in
// the service's e-mails (verification, invitation, password reset) are written in desktop mode.
// A launch with such an address hands the page the in-app route after the host.
#include <string>
#include <string_view>
#include <variant>

namespace app_lib::links {

inline constexpr std::string_view kLinkScheme = "zibo";
inline constexpr std::string_view kLinkHost = "localhost";
// Longer addresses are no link of ours and are not worth keeping.
inline constexpr std::size_t kMaxLinkBytes = 8 * 1024;

// The in-app route: the path with its query and fragment, exactly as written in the address.
struct AppRoute {
  std::string route;
};

// Why an address opens nothing. `host` is what the address names as its host (possibly empty),
// never its path or query, which may carry a token.
struct RefusedLink {
  std::string host;
  std::string reason;
};

// Only zibo://localhost/<path>: the scheme zibo, the host localhost exactly (no user, no port),
// a path that starts with one "/" (not "//"), and nowhere a backslash or a control character,
// in the address as written or once its %-escapes are decoded. Anything else is refused.
std::variant<AppRoute, RefusedLink> parse_app_link(std::string_view address);

// The route's first path segment, for a log line that names where a link went without its token.
std::string_view first_segment(std::string_view route);

}  // namespace app_lib::links
