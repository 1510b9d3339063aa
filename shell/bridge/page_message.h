#pragma once
// The text a page posts to the shell: {"cmd": text, "args": object (optional), "key": text}.
// Any frame of the window can post it, so nothing in it is trusted: every field is type-checked
// before use, and a message nested deeper than kMaxNesting is refused before it is parsed, so no
// later recursive walk of the value (dumping, copying, comparing) can run out of stack.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "bridge/answer.h"

namespace app_lib::bridge {

inline constexpr int kMaxNesting = 128;

struct PageRequest {
  std::string command;
  Json args = Json::object();
};

struct RefusedMessage {
  std::string reason;  // for the shell log: what was wrong with the message
  std::string answer;  // for the page
};

// With `page_key`, the message must carry that text as `key`; the app's own pages get it from the
// injected script, which frames of other origins cannot read.
std::variant<PageRequest, RefusedMessage> decode_page_message(std::string_view text,
                                                              std::optional<std::string_view> page_key);

// Whether arrays and objects in `json_text` nest deeper than `limit` (brackets inside strings do
// not count). Looks at the text only; it does not validate it.
bool nesting_exceeds(std::string_view json_text, int limit);

}  // namespace app_lib::bridge
