#pragma once
// Parsing JSON that comes from outside. Nesting is capped while parsing, so a body
// nested millions deep is refused after its first levels instead of being built,
// walked and freed (and later printed recursively).
#include <nlohmann/json.hpp>

#include <string_view>

namespace zibo::http {

constexpr int kMaxJsonDepth = 64;

enum class JsonProblem { None, Syntax, TooDeep };

struct ParsedJson {
  nlohmann::json value;  // discarded unless `problem` is None
  JsonProblem problem = JsonProblem::None;
  bool ok() const { return problem == JsonProblem::None; }
};

// Strict JSON (strings must be valid UTF-8); objects and arrays may nest `maxDepth` deep.
ParsedJson parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace zibo::http
