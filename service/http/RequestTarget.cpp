/*
 * Rebuilds the path from its segments, each one decoded and checked before it is added, so
 * "/api//x/?a=1" gives the path "/api/x" and the query "a=1".
 */
#include "http/RequestTarget.h"

#include "http/Query.h"

namespace zibo::http {

namespace {

// Takes an unsigned char because bytes from 0x80 up, as in UTF-8 text, would be negative in a
// signed one and pass for controls.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

std::optional<RequestTarget> canonicalTarget(std::string_view target) {
  const auto q = target.find('?');
  auto rawPath = target.substr(0, q);
  if (rawPath.empty() || rawPath.front() != '/') return std::nullopt;

  std::string path;
  // Segments are split before decoding, so that an encoded "/" can be told from a real one.
  while (!rawPath.empty()) {
    const auto slash = rawPath.find('/');
    const auto raw = rawPath.substr(0, slash);
    rawPath = slash == std::string_view::npos ? std::string_view{} : rawPath.substr(slash + 1);
    if (raw.empty()) continue;
    auto segment = percentDecode(raw, false);
    // Compared after decoding, so "%2e%2e" is refused just like "..".
    if (!segment || *segment == "." || *segment == "..") return std::nullopt;
    for (unsigned char c : *segment)
      if (c == '/' || isControl(c)) return std::nullopt;
    path.push_back('/');
    path.append(*segment);
  }
  if (path.empty()) path.push_back('/');
  return RequestTarget{std::move(path), q == std::string_view::npos ? std::string{} : std::string(target.substr(q + 1))};
}

}  // namespace zibo::http
