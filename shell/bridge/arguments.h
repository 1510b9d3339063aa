#pragma once
// Reading named arguments of a request. Each failure names the argument and the command, so
// the page's log says exactly which call was wrong.
#include <optional>
#include <string>
#include <variant>

#include "bridge/answer.h"

namespace app_lib::bridge {

struct ArgumentError {
  std::string text;
};

// A required text argument.
std::variant<std::string, ArgumentError> required_string(const Call& call, const char* name);
// A text that may also be null or absent (both give nullopt).
std::variant<std::optional<std::string>, ArgumentError> optional_string(const Call& call, const char* name);
// A required unsigned integer (resource ids, listener ids).
std::variant<std::uint32_t, ArgumentError> required_id(const Call& call, const char* name);

std::string argument_error(const Call& call, const char* name, const char* problem);

}  // namespace app_lib::bridge
