#pragma once
// Typed reading of request fields; wrong or missing values become 422 answers
// naming the field.
#include "http/Query.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zibo::http {

// Digits only, at least 1, no overflow.
std::optional<std::int64_t> parsePositiveId(std::string_view text);

// A JSON number or a text of digits, as a positive id.
std::optional<std::int64_t> idFromJson(const nlohmann::json& value);

bool looksLikeEmail(std::string_view text);

// Well-formed UTF-8: no stray or truncated sequences, no overlong forms, no surrogates,
// nothing above U+10FFFF. JSON bodies are checked by their parser; form fields and
// query values arrive as raw bytes.
bool isValidUtf8(std::string_view text);

// Text fields: a value that is not valid UTF-8 is refused like any other bad value,
// before anything is stored or mailed.

std::string requireString(const nlohmann::json& body, const std::string& field, std::size_t maxLength);
// Absent or null gives nullopt; a value of another type is refused.
std::optional<std::string> optionalString(const nlohmann::json& body, const std::string& field,
                                          std::size_t maxLength);
std::int64_t requireId(const nlohmann::json& body, const std::string& field);
bool optionalFlag(const nlohmann::json& body, const std::string& field, bool fallback);

// A query parameter that carries one JSON object as its text, as list filters do
// (`filters={"status":["pending"],"tags":["3"]}`): nullopt when absent or empty, refused when
// it is not a JSON object.
std::optional<nlohmann::json> jsonObjectParameter(const QueryMap& query, const std::string& name);

}  // namespace zibo::http
