#pragma once
// Writes JSON text straight into a string, for answers too long to build as a document
// first (a user's whole chat list). Texts are escaped; invalid UTF-8 becomes U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>

namespace zibo::http {

class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  // A member name: one of the code's own plain names, written without escaping.
  JsonWriter& key(std::string_view name);

  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(std::int64_t number);
  JsonWriter& value(bool flag);
  JsonWriter& null();
  // Text that is already JSON (a stored document), written as it stands.
  JsonWriter& raw(std::string_view json);

  void reserve(std::size_t bytes) { out_.reserve(bytes); }
  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void separate();
  std::string out_;
  bool first_ = true;   // no value yet at this level
  bool afterKey_ = false;
};

}  // namespace zibo::http
