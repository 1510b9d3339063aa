#pragma once
// Request targets: splitting path and query, percent-decoding, query parameters.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zibo::http {

// Decodes %XX escapes (and '+' as space when `plusIsSpace`); nullopt on a broken escape.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);

using QueryMap = std::map<std::string, std::string>;

// Parses "a=1&b=2"; keys and values are decoded, a repeated key keeps its last value,
// pairs with broken escapes are skipped.
QueryMap parseQuery(std::string_view query);

struct Target {
  std::string path;   // decoded
  std::string query;  // raw, without '?'
};
std::optional<Target> splitTarget(std::string_view target);

}  // namespace zibo::http
