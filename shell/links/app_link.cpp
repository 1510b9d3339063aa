/*
 * Turns an address handed to the app into a route for the page, or into a refusal with its reason.
 * parse_app_link() checks length, scheme and host in that order, then puts the route through the
 * same checks twice, as written and percent-decoded, so an escape cannot hide what the plain text
 * may not hold. The accepted route is returned as written.
 */
#include "links/app_link.h"

#include <algorithm>
#include <optional>

namespace app_lib::links {
namespace {

// Takes an unsigned char because a signed one would make UTF-8 bytes from 0x80 up negative, and so
// count them as control characters.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The text with its %-escapes decoded; nullopt when an escape is not "%" and two hex digits.
std::optional<std::string> percent_decoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" is refused, while "%41" just fits.
    if (i + 2 >= text.size()) return std::nullopt;
    const auto high = hex_value(text[i + 1]);
    const auto low = hex_value(text[i + 2]);
    if (!high || !low) return std::nullopt;
    decoded += static_cast<char>(*high * 16 + *low);
    // Skips the digits, so the text is decoded in one pass only: "%252F" gives "%2F", not "/".
    i += 2;
  }
  return decoded;
}

// Valid UTF-8 with no C1 control characters (U+0080 to U+009F); the route travels to the page
// as JSON text, which must be UTF-8.
bool is_clean_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xe0) == 0xc0) {
      length = 2;
      code = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
      length = 3;
      code = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      // Each following byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9, "é".
      code = (code << 6) | (next & 0x3f);
    }
    // An overlong form spells a character in more bytes than it needs, as C0 AF does for "/"
    // (0x2F), and is refused.
    const bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    if (code >= 0x80 && code <= 0x9f) return false;
    i += length;
  }
  return true;
}

// Why a route (as written, or decoded) is not a path of this app; nullopt when it is.
std::optional<std::string> route_fault(std::string_view route) {
  if (route.empty() || route.front() != '/') return "the path does not start with \"/\"";
  // A browser reads a leading "//" as the start of a host name, and treats a backslash there like
  // a slash.
  if (route.size() > 1 && (route[1] == '/' || route[1] == '\\')) return "the path starts with \"//\"";
  if (route.find('\\') != std::string_view::npos) return "the address holds a backslash";
  if (std::ranges::any_of(route, [](char c) { return is_control(static_cast<unsigned char>(c)); })) {
    return "the address holds a control character";
  }
  if (!is_clean_utf8(route)) return "the address is not clean UTF-8 text";
  return std::nullopt;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::variant<AppRoute, RefusedLink> parse_app_link(std::string_view address) {
  if (address.size() > kMaxLinkBytes) return RefusedLink{"", "the address is too long"};
  const auto colon = address.find(':');
  // Scheme names are case-insensitive.
  if (colon == std::string_view::npos || !equals_ignoring_case(address.substr(0, colon), kLinkScheme)) {
    return RefusedLink{"", "not a zibo: address"};
  }
  const auto rest = address.substr(colon + 1);
  if (!rest.starts_with("//")) return RefusedLink{"", "the address names no host"};
  const auto authority_and_route = rest.substr(2);
  // The backslash ends the host too, so it lands in the route, where route_fault() refuses it by
  // name.
  const auto route_start = authority_and_route.find_first_of("/?#\\");
  const auto host = authority_and_route.substr(0, route_start);
  // The comparison is exact, and a port or user name is still part of `host`, so either one leads
  // to a refusal.
  if (host != kLinkHost) return RefusedLink{std::string(host), "the host is not localhost"};
  const auto route = route_start == std::string_view::npos ? std::string_view{} : authority_and_route.substr(route_start);

  const auto refused = [&](std::string reason) { return RefusedLink{std::string(host), std::move(reason)}; };
  if (auto fault = route_fault(route)) return refused(std::move(*fault));
  const auto decoded = percent_decoded(route);
  if (!decoded) return refused("the address holds a malformed %-escape");
  // "/%2Fx" passes the first check but decodes to "//x", which is caught here.
  if (auto fault = route_fault(*decoded)) return refused(*fault + " once decoded");
  return AppRoute{std::string(route)};
}

std::string_view first_segment(std::string_view route) {
  // The search starts after the leading slash, so "/chat/42?x=1" gives "/chat" and "/" gives "/".
  // The result is a view into the caller's text.
  const auto end = route.find_first_of("/?#", 1);
  return route.substr(0, end);
}

}  // namespace app_lib::links
