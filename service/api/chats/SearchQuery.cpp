#include "api/chats/SearchQuery.h"

namespace zibo::api {

namespace {

constexpr std::size_t kMaxWordBytes = 64;

// One UTF-8 sequence: its code point and length; a broken sequence reads as one separator byte.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) return {0, 1};
  char32_t cp = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {0, 1};
    cp = (cp << 6) | (next & 0x3F);
  }
  return {cp, length};
}

// Letters and digits as the index's tokenizer sees them, for the scripts people write here:
// accented Latin, Greek, Cyrillic and the other alphabets below the punctuation block, and
// the East Asian blocks. Punctuation, symbols and emoji separate words.
bool isWordCharacter(char32_t cp) {
  if (cp < 0x80) return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
  if (cp < 0xC0) return cp == 0xAA || cp == 0xB5 || cp == 0xBA;
  if (cp == 0xD7 || cp == 0xF7) return false;
  if (cp < 0x2000) return true;
  return (cp >= 0x3040 && cp < 0xA000) || (cp >= 0xAC00 && cp < 0xD7B0);
}

}  // namespace

std::vector<std::string> searchWords(std::string_view text, std::size_t maxWords) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty() && words.size() < maxWords) words.push_back(word);
    word.clear();
  };
  for (std::size_t at = 0; at < text.size();) {
    const auto [cp, length] = decode(text, at);
    if (isWordCharacter(cp)) {
      if (word.size() + length <= kMaxWordBytes) word.append(text.substr(at, length));
    } else {
      flush();
    }
    at += length;
  }
  flush();
  return words;
}

std::optional<std::string> fullTextQuery(std::string_view text) {
  const auto words = searchWords(text);
  if (words.empty()) return std::nullopt;
  std::string query;
  for (const auto& word : words) {
    if (!query.empty()) query += " AND ";
    // Words hold letters and digits only, so quoting needs no escapes.
    query += '"' + word + '"';
    std::size_t characters = 0;
    for (std::size_t at = 0; at < word.size(); at += decode(word, at).second) ++characters;
    if (characters >= 3) query += '*';
  }
  return query;
}

}  // namespace zibo::api
