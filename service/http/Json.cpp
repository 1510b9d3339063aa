/*
 * Feeds the text to nlohmann's SAX parser and passes each event on to the library's DOM builder,
 * which fills the result in place. Opening events go through a depth counter first, and a refusal
 * there ends the parse. parseJson then reads the counter's flag to tell a depth stop from a syntax
 * error.
 */
#include "http/Json.h"

namespace zibo::http {

namespace {

using json = nlohmann::json;

// The library's own tree builder, with a depth count in front of it: returning false
// from a SAX event stops the parser at once.
class DepthLimitedBuilder {
 public:
  // The builder writes into `out` by reference, so `out` must outlive this object. The `false`
  // turns off its exceptions, so errors come back as a false result.
  DepthLimitedBuilder(json& out, int maxDepth) : builder_(out, false), maxDepth_(maxDepth) {}

  bool tooDeep() const { return tooDeep_; }

  bool null() { return builder_.null(); }
  bool boolean(bool value) { return builder_.boolean(value); }
  bool number_integer(json::number_integer_t value) { return builder_.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return builder_.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t& text) {
    return builder_.number_float(value, text);
  }
  bool string(json::string_t& value) { return builder_.string(value); }
  bool binary(json::binary_t& value) { return builder_.binary(value); }
  bool key(json::string_t& value) { return builder_.key(value); }
  bool start_object(std::size_t size) { return enter() && builder_.start_object(size); }
  bool end_object() {
    --depth_;
    return builder_.end_object();
  }
  bool start_array(std::size_t size) { return enter() && builder_.start_array(size); }
  bool end_array() {
    --depth_;
    return builder_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
    return builder_.parse_error(position, token, error);
  }

 private:
  // With maxDepth 2, "[[1]]" counts 1, 2 and passes, while "[[[" reaches 3 and stops before the
  // builder sees the third bracket.
  bool enter() {
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> builder_;
  int maxDepth_;
  int depth_ = 0;
  bool tooDeep_ = false;
};

}  // namespace

ParsedJson parseJson(std::string_view text, int maxDepth) {
  ParsedJson out;
  DepthLimitedBuilder builder(out.value, maxDepth);
  if (json::sax_parse(text, &builder)) return out;
  // A failed parse can leave a half-built tree here, so it is replaced.
  out.value = json(json::value_t::discarded);
  out.problem = builder.tooDeep() ? JsonProblem::TooDeep : JsonProblem::Syntax;
  return out;
}

}  // namespace zibo::http
