/*
 * Text helpers that work on UTF-8 bytes without decoding them. Counting and cutting tell
 * characters apart by their continuation bytes, while trimming and control removal recognise
 * two-byte sequences that begin with C2. None of them validates its input, so callers check the
 * encoding first where it matters.
 */
#include "api/chats/ChatText.h"

namespace zibo::api {

namespace {

// Continuation bytes have the form 10xxxxxx. "é" is C3 A9: A9 is one, C3 is not, so it counts as
// one character.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool startsWithNoBreakSpace(std::string_view text) { return text.starts_with("\xC2\xA0"); }
bool endsWithNoBreakSpace(std::string_view text) { return text.ends_with("\xC2\xA0"); }

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if (!isContinuation(static_cast<unsigned char>(c))) ++count;
  return count;
}

std::string trimmedText(std::string_view text) {
  // One loop handles both kinds of space, as they can alternate in any order.
  for (;;) {
    if (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
    else if (startsWithNoBreakSpace(text)) text.remove_prefix(2);
    else break;
  }
  for (;;) {
    if (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
    else if (endsWithNoBreakSpace(text)) text.remove_suffix(2);
    else break;
  }
  return std::string(text);
}

std::string cutText(std::string_view text, std::size_t maxCharacters) {
  if (characterCount(text) <= maxCharacters) return std::string(text);
  // Without this, maxCharacters - 1 below would wrap around to a huge number.
  if (maxCharacters == 0) return "";
  std::size_t kept = 0;
  std::size_t at = 0;
  // Keep one character fewer, for the ellipsis.
  while (at < text.size()) {
    if (!isContinuation(static_cast<unsigned char>(text[at]))) {
      // Stops on the first byte of the first character not kept, so the cut never splits one.
      // "abcdef" with a limit of 4 gives "abc…".
      if (kept == maxCharacters - 1) break;
      ++kept;
    }
    ++at;
  }
  return std::string(text.substr(0, at)) + "…";
}

std::string withoutControlCharacters(std::string_view text, bool multiline) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\t') {
      out.push_back(multiline ? static_cast<char>(c) : ' ');
    } else if (c == '\r') {
      // Dropped in multiline text, so CRLF becomes a single LF; in a single line CRLF becomes two
      // spaces.
      if (!multiline) out.push_back(' ');
    } else if (c < 0x20 || c == 0x7F) {
      // dropped
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      ++i;  // a C1 control character
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace zibo::api
