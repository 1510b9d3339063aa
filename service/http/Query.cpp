/*
 * Turns the raw text of a request target into decoded parts. parseQuery cuts the text at "&" and
 * "=" first and only then passes key and value to percentDecode, so an escaped "&" or "=" stays
 * part of its key or value. The pairs keep their order in QueryMap, whose lookups scan them one by
 * one.
 */
#include "http/Query.h"

#include <stdexcept>

namespace zibo::http {

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must be there: "%4" has size 2, so 0 + 2 >= 2 refuses it, while "%41" passes
      // and yields 4 * 16 + 1 = 65, an "A".
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

QueryMap::const_iterator QueryMap::find(std::string_view key) const {
  // Searches from the back so that the last value wins; base() points one past the pair found,
  // hence the step back.
  for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it)
    if (it->first == key) return std::prev(it.base());
  return pairs_.end();
}

const std::string& QueryMap::at(std::string_view key) const {
  auto it = find(key);
  if (it == end()) throw std::out_of_range("no query parameter " + std::string(key));
  return it->second;
}

std::vector<std::string> QueryMap::all(std::string_view key) const {
  std::vector<std::string> out;
  for (const auto& [k, v] : pairs_)
    if (k == key) out.push_back(v);
  return out;
}

QueryMap parseQuery(std::string_view query) {
  QueryMap out;
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    auto key = percentDecode(pair.substr(0, eq), true);
    // "a" without "=" is kept with an empty value, just like "a=".
    auto value = percentDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), true);
    if (key && value && !key->empty()) out.add(std::move(*key), std::move(*value));
  }
  return out;
}

std::optional<Target> splitTarget(std::string_view target) {
  auto q = target.find('?');
  // A "+" stays a plus sign in the path.
  auto path = percentDecode(target.substr(0, q), false);
  if (!path || path->empty() || path->front() != '/') return std::nullopt;
  if (path->find('\0') != std::string::npos) return std::nullopt;
  return Target{*path, q == std::string_view::npos ? std::string{} : std::string(target.substr(q + 1))};
}

}  // namespace zibo::http
