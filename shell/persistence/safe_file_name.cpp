/*
 * Reduces a suggested name to its last path segment, then rebuilds it one code point at a time.
 * decode() checks each UTF-8 sequence and gives its length, and is_hidden_character() looks the
 * code point up in a sorted table. Accepted sequences are copied byte for byte, not encoded again.
 */
#include "persistence/safe_file_name.h"

#include <algorithm>
#include <array>
#include <optional>

namespace app_lib::persistence {
namespace {

// Both ends are inclusive. The lookup is a binary search, so the table must stay sorted and its
// ranges must not overlap.
struct Range {
  char32_t first;
  char32_t last;
};

// Cc, Cf (Unicode 15.1), Zl and Zp, in order.
constexpr std::array kHidden{
    Range{0x0000, 0x001F},   Range{0x007F, 0x009F},   Range{0x00AD, 0x00AD},   Range{0x0600, 0x0605},
    Range{0x061C, 0x061C},   Range{0x06DD, 0x06DD},   Range{0x070F, 0x070F},   Range{0x0890, 0x0891},
    Range{0x08E2, 0x08E2},   Range{0x180E, 0x180E},   Range{0x200B, 0x200F},   Range{0x2028, 0x202E},
    Range{0x2060, 0x2064},   Range{0x2066, 0x206F},   Range{0xFEFF, 0xFEFF},   Range{0xFFF9, 0xFFFB},
    Range{0x110BD, 0x110BD}, Range{0x110CD, 0x110CD}, Range{0x13430, 0x1343F}, Range{0x1BCA0, 0x1BCA3},
    Range{0x1D173, 0x1D17A}, Range{0xE0001, 0xE0001}, Range{0xE0020, 0xE007F},
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One well-formed UTF-8 sequence at the start of `text`: no overlong forms, no surrogates,
// nothing past U+10FFFF.
std::optional<Decoded> decode(std::string_view text) {
  // `text` must not be empty; the loop in safe_file_name() guarantees it.
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return Decoded{lead, 1};
  // The lead byte gives the length, its own payload bits and the smallest code point that needs it.
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code_point = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code_point = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code_point = lead & 0x07;
    smallest = 0x10000;
  } else {
    // A continuation byte without a lead (0x80 to 0xBF) ends here, as does 0xF8 and above.
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!is_continuation(byte)) return std::nullopt;
    // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  // The bytes C0 AF would decode to 0x2F, a "/", but that is below 0x80 and so is refused as
  // overlong.
  if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{code_point, length};
}

}  // namespace

bool is_hidden_character(char32_t code_point) {
  // Finds the first range that starts after the code point, so only the one before it can contain
  // it. For 0x202E that is 0x2028 to 0x202E, a hit; for 0x20 it is 0x00 to 0x1F, a miss.
  const auto after = std::upper_bound(kHidden.begin(), kHidden.end(), code_point,
                                      [](char32_t value, const Range& range) { return value < range.first; });
  return after != kHidden.begin() && code_point <= std::prev(after)->last;
}

std::string safe_file_name(std::string_view suggested) {
  // Both separators are ASCII, which never occurs inside a multi-byte UTF-8 sequence.
  const auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested = suggested.substr(slash + 1);
  std::string name;
  for (std::size_t at = 0; at < suggested.size();) {
    const auto decoded = decode(suggested.substr(at));
    if (!decoded) {
      name += kReplacement;
      // Only one byte is skipped, so a valid character right after a broken sequence is still
      // kept.
      ++at;
      continue;
    }
    if (!is_hidden_character(decoded->code_point)) name += suggested.substr(at, decoded->length);
    at += decoded->length;
  }
  // Checked after the filtering, because removing a zero-width space from between two dots leaves
  // "..".
  if (name.empty() || name == "." || name == "..") return "arquivo";
  return name;
}

}  // namespace app_lib::persistence
