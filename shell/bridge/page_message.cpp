/*
 * Turns the untrusted text of a page message into a command with arguments, or into a refusal with
 * one text for the log and one for the page. The checks run in a fixed order: nesting depth on the
 * raw text, parsing, the page key if one is required, then the command name and its arguments.
 * Each step relies on the ones before it, and the first failure ends the decoding.
 */
#include "bridge/page_message.h"

namespace app_lib::bridge {
namespace {

// The page gets this same text for a missing, mistyped or wrong key; only the log's reason tells
// them apart.
constexpr std::string_view kNotForThisPage = "the bridge is only for the app's own pages";

std::string_view type_name(const Json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "a boolean";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a text";
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  return "of another type";
}

// Compares without stopping at the first difference, so timing does not tell how much of a
// guessed key was right.
bool same_key(std::string_view given, std::string_view expected) {
  // Different lengths return at once, so the loop can index both texts with one counter.
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < given.size(); ++i) {
    // XOR gives zero only for equal bytes, and OR keeps each bit once set, so a mismatch early in
    // the text cannot be cancelled by later matches.
    difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  }
  return difference == 0;
}

RefusedMessage invalid(std::string what) {
  return {what, "invalid bridge request: " + what};
}

}  // namespace

// With a limit of 2, "[[1]]" reaches depth 2 and passes, while "[[[" is reported at its third
// bracket.
bool nesting_exceeds(std::string_view json_text, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : json_text) {
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets after it stay uncounted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return true;
        break;
      case ']':
      case '}':
        // Surplus closing brackets take the count below zero. Such text is not valid JSON, and the
        // parser rejects it at that bracket or earlier.
        --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

std::variant<PageRequest, RefusedMessage> decode_page_message(std::string_view text,
                                                              std::optional<std::string_view> page_key) {
  if (nesting_exceeds(text, kMaxNesting)) {
    return invalid("nested deeper than " + std::to_string(kMaxNesting) + " levels");
  }
  // With exceptions off, malformed text gives a discarded value instead of throwing.
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded() || !message.is_object()) return invalid("not a JSON object");

  // Checked before the command and arguments, so a sender without the key gets no hint about the
  // rest of its message.
  if (page_key) {
    const auto key = message.find("key");
    if (key == message.end()) return RefusedMessage{"no page key", std::string(kNotForThisPage)};
    if (!key->is_string()) {
      return RefusedMessage{"the page key is " + std::string(type_name(*key)), std::string(kNotForThisPage)};
    }
    if (!same_key(key->get_ref<const std::string&>(), *page_key)) {
      return RefusedMessage{"a wrong page key", std::string(kNotForThisPage)};
    }
  }

  const auto command = message.find("cmd");
  if (command == message.end()) return invalid("missing command name");
  if (!command->is_string()) return invalid("the command name is " + std::string(type_name(*command)));
  if (command->get_ref<const std::string&>().empty()) return invalid("missing command name");

  PageRequest request{command->get<std::string>()};
  // Absent and null arguments both leave the default empty object, so handlers can call `find` on
  // the arguments without checking their type.
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) {
      return invalid("the arguments of " + request.command + " must be one JSON object, not " +
                     std::string(type_name(*args)));
    }
    // Moves the arguments out of `message`, which is not read afterwards.
    request.args = std::move(*args);
  }
  return request;
}

}  // namespace app_lib::bridge
