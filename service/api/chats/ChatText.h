#pragma once
// Text rules of chat records: lengths count characters (not bytes), names are trimmed, and
// text that came from outside loses control characters before it is stored.
#include <cstddef>
#include <string>
#include <string_view>

namespace zibo::api {

// Characters of well-formed UTF-8 text.
std::size_t characterCount(std::string_view text);

// Without leading and trailing spaces (ASCII white space and no-break spaces).
std::string trimmedText(std::string_view text);

// At most `maxCharacters` characters, cut at a character boundary, with "…" where cut.
std::string cutText(std::string_view text, std::size_t maxCharacters);

// Control characters removed; line breaks and tabs kept when `multiline`, else made spaces.
std::string withoutControlCharacters(std::string_view text, bool multiline);

}  // namespace zibo::api
