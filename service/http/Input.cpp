#include "http/Input.h"

#include "http/ApiError.h"

#include <limits>

namespace zibo::http {

std::optional<std::int64_t> parsePositiveId(std::string_view text) {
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
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == '"' || c == ',') return false;
  return true;
}

std::optional<std::string> optionalString(const nlohmann::json& body, const std::string& field,
                                          std::size_t maxLength) {
  if (!body.is_object()) return std::nullopt;
  auto it = body.find(field);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw ApiError::invalidField(field, "O campo " + field + " deve ser um texto.");
  auto value = it->get<std::string>();
  if (value.size() > maxLength)
    throw ApiError::invalidField(field, "O campo " + field + " não pode ter mais de " +
                                            std::to_string(maxLength) + " caracteres.");
  return value;
}

std::string requireString(const nlohmann::json& body, const std::string& field, std::size_t maxLength) {
  auto value = optionalString(body, field, maxLength);
  if (!value || value->empty()) throw ApiError::invalidField(field, "O campo " + field + " é obrigatório.");
  return *value;
}

std::int64_t requireId(const nlohmann::json& body, const std::string& field) {
  if (body.is_object()) {
    if (auto it = body.find(field); it != body.end()) {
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
  if (it->is_number_integer()) return it->get<std::int64_t>() != 0;
  if (it->is_string()) {
    auto s = it->get<std::string>();
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0" || s.empty()) return false;
  }
  throw ApiError::invalidField(field, "O campo " + field + " é inválido.");
}

}  // namespace zibo::http
