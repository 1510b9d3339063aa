#pragma once
// Turns what a user typed into a full-text query: words only, each quoted, so that no text
// can change the query's meaning. Every word must match; words of three or more characters
// also match as prefixes ("plan" finds "planejamento").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zibo::api {

// The words of a text: runs of letters and digits (any script), at most `maxWords`, each cut
// to a whole character within 64 bytes.
std::vector<std::string> searchWords(std::string_view text, std::size_t maxWords = 16);

// Nothing when the text has no words (only symbols or spaces).
std::optional<std::string> fullTextQuery(std::string_view text);

}  // namespace zibo::api
