/*
 * Reads typed arguments out of a page's call. Each reader returns either the value or an error
 * text naming the argument and command, so a bad argument becomes an answer to the page and not an
 * exception.
 */
#include "bridge/arguments.h"

#include <limits>

namespace app_lib::bridge {

std::string argument_error(const Call& call, const char* name, const char* problem) {
  return "invalid argument `" + std::string(name) + "` of command `" + call.command + "`: " + problem;
}

std::variant<std::string, ArgumentError> required_string(const Call& call, const char* name) {
  // When the arguments are not a JSON object, find() gives end() as well, so this reports a
  // missing argument.
  const auto it = call.args.find(name);
  if (it == call.args.end()) return ArgumentError{argument_error(call, name, "missing required text")};
  if (!it->is_string()) return ArgumentError{argument_error(call, name, "expected a text")};
  return it->get<std::string>();
}

std::variant<std::optional<std::string>, ArgumentError> optional_string(const Call& call, const char* name) {
  const auto it = call.args.find(name);
  // Absent and null mean the same: no value and no error.
  if (it == call.args.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return ArgumentError{argument_error(call, name, "expected a text or null")};
  return std::optional<std::string>{it->get<std::string>()};
}

std::variant<std::uint32_t, ArgumentError> required_id(const Call& call, const char* name) {
  const auto it = call.args.find(name);
  if (it == call.args.end()) return ArgumentError{argument_error(call, name, "missing required id")};
  // The type test comes first, so the number is read only when it is unsigned. -1 and 3.0 are
  // refused, 4294967295 is the largest id accepted, and 4294967296 is refused where the cast below
  // would turn it into 0.
  if (!it->is_number_unsigned() || it->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return ArgumentError{argument_error(call, name, "expected a non-negative integer id")};
  }
  return static_cast<std::uint32_t>(it->get<std::uint64_t>());
}

}  // namespace app_lib::bridge
