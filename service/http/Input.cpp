/*
 * Reads typed values out of raw text and JSON. The text and id checks report bad input as nullopt
 * or false, and the readers that are given a field name turn that into an ApiError naming it.
 * requireString() builds on optionalString(), and requireId() on idFromJson(), which passes texts
 * to parsePositiveId(). Nothing keeps state between calls.
 */
#include "http/Input.h"

#include "http/ApiError.h"
#include "http/Json.h"

#include <limits>

namespace zibo::http {

std::optional<std::int64_t> parsePositiveId(std::string_view text) {
  // Eighteen digits stay below the 64-bit maximum of about 9.22e18, so the loop cannot overflow.
  // "42" goes 4, then 4 * 10 + 2; "007" gives 7, while "0" and "+5" give nullopt.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1) return std::nullopt;
  return value;
}

std::optional<std::int64_t> idFromJson(const nlohmann::json& value) {
  // nlohmann counts unsigned values as integers too, so they are tested first and compared with
  // the int64_t maximum before the cast.
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v >= 1 && v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(v);
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    return v >= 1 ? std::optional<std::int64_t>(v) : std::nullopt;
  }
  if (value.is_string()) return parsePositiveId(value.get<std::string>());
  return std::nullopt;
}

bool looksLikeEmail(std::string_view text) {
  if (text.size() < 3 || text.size() > 254) return false;
  auto at = text.find('@');
  if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
    return false;
  auto domain = text.substr(at + 1);
  auto dot = domain.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == domain.size()) return false;
  // Through unsigned char, bytes above 0x7F count as large and are accepted; as signed char they
  // would be negative and refused like control characters.
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == '"' || c == ',') return false;
  return true;
}

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only start overlong forms, so they match no branch. E0, ED, F0 and F4 narrow
    // the second byte, and ED is tested before the wider E1 to EF range, which would otherwise
    // accept surrogates.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;  // no UTF-16 surrogates
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead == 0xF4) length = 4, high = 0x8F;  // nothing above U+10FFFF
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else return false;
    // Keeps the reads below inside the text: a lone C3 at the end needs 2 bytes and is refused.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      const bool ok = k == 1 ? (byte >= low && byte <= high) : (byte >= 0x80 && byte <= 0xBF);
      if (!ok) return false;
    }
    i += length;
  }
  return true;
}

std::optional<std::string> optionalString(const nlohmann::json& body, const std::string& field,
                                          std::size_t maxLength) {
  if (!body.is_object()) return std::nullopt;
  auto it = body.find(field);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw ApiError::invalidField(field, "O campo " + field + " deve ser um texto.");
  auto value = it->get<std::string>();
  if (!isValidUtf8(value))
    throw ApiError::invalidField(field, "O campo " + field + " contém caracteres inválidos.");
  // size() counts bytes, so "ação" measures 6.
  if (value.size() > maxLength)
    throw ApiError::invalidField(field, "O campo " + field + " não pode ter mais de " +
                                            std::to_string(maxLength) + " caracteres.");
  return value;
}

std::string requireString(const nlohmann::json& body, const std::string& field, std::size_t maxLength) {
  auto value = optionalString(body, field, maxLength);
  // Absent, null and empty text are refused alike; optionalString() itself lets an empty text
  // through.
  if (!value || value->empty()) throw ApiError::invalidField(field, "O campo " + field + " é obrigatório.");
  return *value;
}

std::int64_t requireId(const nlohmann::json& body, const std::string& field) {
  if (body.is_object()) {
    if (auto it = body.find(field); it != body.end()) {
      // An explicit null also gets this far and is refused as invalid, not as missing.
      if (auto id = idFromJson(*it)) return *id;
      throw ApiError::invalidField(field, "O campo " + field + " é inválido.");
    }
  }
  throw ApiError::invalidField(field, "O campo " + field + " é obrigatório.");
}

bool optionalFlag(const nlohmann::json& body, const std::string& field, bool fallback) {
  if (!body.is_object()) return fallback;
  auto it = body.find(field);
  if (it == body.end() || it->is_null()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  // Any nonzero integer is true. An empty text below is false even when fallback is true, and
  // other texts or fractions are refused.
  if (it->is_number_integer()) return it->get<std::int64_t>() != 0;
  if (it->is_string()) {
    auto s = it->get<std::string>();
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0" || s.empty()) return false;
  }
  throw ApiError::invalidField(field, "O campo " + field + " é inválido.");
}

std::optional<nlohmann::json> jsonObjectParameter(const QueryMap& query, const std::string& name) {
  auto it = query.find(name);
  if (it == query.end() || it->second.empty()) return std::nullopt;
  auto parsed = parseJson(it->second);
  if (!parsed.ok() || !parsed.value.is_object())
    throw ApiError::invalidField(name, "O parâmetro " + name + " deve ser um objeto JSON.");
  return std::move(parsed.value);
}

}  // namespace zibo::http
