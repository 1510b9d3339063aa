/*
 * Copies a URL template to the output in one pass from left to right, swapping known placeholders
 * for their values. Inserted values are not scanned again, and they go in as given, without URL
 * encoding.
 */
#include "update/endpoint_template.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace app_lib::update {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::string fill_endpoint(std::string_view endpoint_template, const EndpointValues& values) {
  const std::array<std::pair<std::string_view, std::string_view>, 3> names{{
      {"current_version", values.current_version},
      {"target", values.target},
      {"arch", values.arch},
  }};
  std::string out;
  std::size_t i = 0;
  while (i < endpoint_template.size()) {
    const auto rest = endpoint_template.substr(i);
    bool replaced = false;
    for (const auto& [name, value] : names) {
      // Percent-encoding may use either case for its hex digits.
      for (const auto& [open, close] : {std::pair<std::string_view, std::string_view>{"{{", "}}"}, {"%7B%7B", "%7D%7D"}}) {
        if (!starts_with_ignoring_case(rest, open)) continue;
        const auto after_name = rest.substr(open.size());
        // Opening and closing marks must be of the same form, and the name must match in exact
        // case. "{{arch}}" advances `i` by 2 + 4 + 2 = 8, and "%7b%7Barch%7D%7d" by 6 + 4 + 6 =
        // 16.
        if (!after_name.starts_with(name) || !starts_with_ignoring_case(after_name.substr(name.size()), close)) continue;
        out += value;
        i += open.size() + name.size() + close.size();
        replaced = true;
        break;
      }
      if (replaced) break;
    }
    // Unknown or unclosed placeholders end up here and are copied character by character.
    if (!replaced) out += endpoint_template[i++];
  }
  return out;
}

}  // namespace app_lib::update
