/*
 * Splits http(s) addresses into scheme, host, port and path, and turns the references of a page
 * into such addresses. parseWebAddress() holds the checks. resolveReference() builds a candidate
 * as text from the base and the reference and sends it through that parser, so a resolved address
 * meets the same rules as one given in full. That round trip relies on text() writing a form the
 * parser reads back.
 */
#include "preview/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace zibo::preview {

namespace {

constexpr std::size_t kMaxAddressLength = 2048;

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool plainHost(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c >= 0x80;
  });
}

std::string withoutFragment(std::string_view text) { return std::string(text.substr(0, text.find('#'))); }

}  // namespace

std::string WebAddress::origin() const {
  const auto shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return scheme + "://" + shownHost + (port.empty() ? "" : ":" + port);
}

std::string WebAddress::text() const { return origin() + path; }

std::optional<WebAddress> parseWebAddress(std::string_view text) {
  if (text.empty() || text.size() > kMaxAddressLength) return std::nullopt;
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7F || c == '\\') return std::nullopt;
  const auto colon = text.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  WebAddress out;
  out.scheme = lower(text.substr(0, colon));
  if (out.scheme != "http" && out.scheme != "https") return std::nullopt;
  auto rest = text.substr(colon + 3);
  // With no delimiter this is npos, and substr then takes the whole rest as the authority.
  const auto authorityEnd = rest.find_first_of("/?#");
  auto authority = rest.substr(0, authorityEnd);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no credentials in previews
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = lower(authority.substr(1, close - 1));
    auto after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      out.port = std::string(after.substr(1));
    }
    if (out.host.empty() || out.host.find_first_not_of("0123456789abcdef:.") != std::string::npos) return std::nullopt;
  } else {
    const auto portColon = authority.rfind(':');
    out.host = lower(authority.substr(0, portColon));
    if (portColon != std::string_view::npos) out.port = std::string(authority.substr(portColon + 1));
    if (!plainHost(out.host)) return std::nullopt;
  }
  if (!out.port.empty()) {
    if (out.port.size() > 5 || !std::all_of(out.port.begin(), out.port.end(), [](unsigned char c) { return std::isdigit(c); }))
      return std::nullopt;
    const auto number = std::stoi(out.port);
    if (number < 1 || number > 65535) return std::nullopt;
  }
  out.path = authorityEnd == std::string_view::npos ? "/" : withoutFragment(rest.substr(authorityEnd));
  if (out.path.empty() || out.path.front() != '/') out.path = "/" + out.path;
  return out;
}

std::optional<WebAddress> resolveReference(const WebAddress& base, std::string_view reference) {
  while (!reference.empty() && std::isspace(static_cast<unsigned char>(reference.front()))) reference.remove_prefix(1);
  while (!reference.empty() && std::isspace(static_cast<unsigned char>(reference.back()))) reference.remove_suffix(1);
  if (reference.empty() || reference.size() > kMaxAddressLength) return std::nullopt;
  if (reference.substr(0, 2) == "//") return parseWebAddress(base.scheme + ":" + std::string(reference));
  // A scheme before any "/", "?" or "#" makes the reference absolute.
  const auto schemeEnd = reference.find(':');
  // npos is larger than any position, so "mailto:x" counts as absolute and the parser refuses it
  // for lack of "://". In "a/b:c" the slash comes first, so it stays relative.
  if (schemeEnd != std::string_view::npos && schemeEnd < reference.find_first_of("/?#")) return parseWebAddress(reference);
  WebAddress out = base;
  if (reference.front() == '/') {
    out.path = withoutFragment(reference);
  } else if (reference.front() == '?') {
    out.path = base.path.substr(0, base.path.find('?')) + withoutFragment(reference);
  } else if (reference.front() == '#') {
    return out;
  } else {
    // The query goes first, so that a slash inside it is not taken for a directory: base
    // "/a/b?x=/c" with "i.png" gives "/a/i.png".
    auto directory = base.path.substr(0, base.path.find('?'));
    directory = directory.substr(0, directory.rfind('/') + 1);
    out.path = directory + withoutFragment(reference);
  }
  // Parsing again applies the length and character rules to the joined address, which can be too
  // long even when both parts were not.
  return parseWebAddress(out.text());
}

}  // namespace zibo::preview
