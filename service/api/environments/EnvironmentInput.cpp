/*
 * Turns untrusted request values into values the environment and folder endpoints can store. The
 * JSON readers first fetch a field through http::optionalString with a length cap, then apply a
 * plain predicate, and raise an invalidField error when it fails. The emoji check decodes UTF-8
 * into code points and walks them with a small hand-written grammar. Nothing here keeps state; the
 * one table is constant and fixes the order of the native card fields.
 */
#include "api/environments/EnvironmentInput.h"

#include "api/environments/EnvironmentAccess.h"
#include "http/ApiError.h"
#include "http/Input.h"

#include <vector>

namespace zibo::api {

using http::ApiError;

namespace {

// Keys are matched against stored visibility rows by environmentFieldsRecord. Renaming one orphans
// its rows, and the field falls back to "BOTH".
constexpr NativeField kNativeFields[] = {
    {"email", "E-mail"},
    {"phone", "Telefone"},
    {"description", "Descrição"},
    {"priority", "Prioridade"},
    {"due_date", "Data de entrega"},
    {"created_at", "Data de criação"},
    {"status_changed_at", "Última atualização"},
    {"date_conclusion", "Data de conclusão"},
    {"labels", "Etiquetas"},
    {"responsables", "Responsáveis"},
};

// Joined sequences take many bytes, so the cap is counted in bytes and not in characters.
constexpr std::size_t kMaxEmojiBytes = 64;

// Code points of valid UTF-8 (the text fields were checked when read).
std::vector<char32_t> codePoints(std::string_view text) {
  // The lead byte gives the length and the first bits, and each later byte adds six. For E2 9D A4:
  // 0xE2 & 0x0F = 2, then 0x9D, then 0x2764.
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    // The bound on `i + k` keeps the read inside the text even if the last sequence is cut short.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(cp);
    i += length;
  }
  return out;
}

bool isPictograph(char32_t c) {
  return c == 0xA9 || c == 0xAE || c == 0x203C || c == 0x2049 || c == 0x2122 || c == 0x2139 ||
         (c >= 0x2194 && c <= 0x21AA) || (c >= 0x231A && c <= 0x23FF) || c == 0x24C2 ||
         (c >= 0x25AA && c <= 0x25FE) || (c >= 0x2600 && c <= 0x27BF) || c == 0x2934 || c == 0x2935 ||
         (c >= 0x2B05 && c <= 0x2B55) || c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299 ||
         (c >= 0x1F000 && c <= 0x1FAFF);
}
bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool isSkinTone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool isTag(char32_t c) { return c >= 0xE0020 && c <= 0xE007E; }
constexpr char32_t kVariationSelector = 0xFE0F;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kKeycap = 0x20E3;
constexpr char32_t kTagEnd = 0xE007F;

// A pictograph with what may follow it; false when there is none at `at`.
bool readElement(const std::vector<char32_t>& cps, std::size_t& at) {
  if (at >= cps.size() || !isPictograph(cps[at])) return false;
  ++at;
  // At most two modifiers are taken, so a variation selector and a skin tone may both follow; a
  // third makes the caller refuse the text.
  for (int k = 0; k < 2 && at < cps.size() && (cps[at] == kVariationSelector || isSkinTone(cps[at])); ++k) ++at;
  // Tags spell out subdivision flags after a base pictograph and must close with kTagEnd; an
  // unclosed run is refused.
  if (at < cps.size() && isTag(cps[at])) {
    while (at < cps.size() && isTag(cps[at])) ++at;
    if (at >= cps.size() || cps[at] != kTagEnd) return false;
    ++at;
  }
  return true;
}

}  // namespace

bool isHexColour(std::string_view text) {
  // The size test comes first, so text[0] is not read on an empty string.
  if ((text.size() != 4 && text.size() != 7) || text[0] != '#') return false;
  for (char c : text.substr(1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

bool isSingleEmoji(std::string_view text) {
  // codePoints relies on valid UTF-8, and the code below reads cps[0], so both conditions are
  // settled here.
  if (text.empty() || text.size() > kMaxEmojiBytes || !http::isValidUtf8(text)) return false;
  const auto cps = codePoints(text);
  // Flags are handled before the general walk, which would refuse the second indicator for not
  // being a joiner.
  if (cps.size() == 2 && isRegionalIndicator(cps[0]) && isRegionalIndicator(cps[1])) return true;
  const bool keycapBase = cps[0] == '#' || cps[0] == '*' || (cps[0] >= '0' && cps[0] <= '9');
  if (keycapBase) {
    // The selector is optional: 31 FE0F 20E3 gives index 2 and size 3, 31 20E3 gives index 1 and
    // size 2. A bare "1" fails on size before cps[1] is read.
    const std::size_t keycap = cps.size() == 3 && cps[1] == kVariationSelector ? 2 : 1;
    return cps.size() == keycap + 1 && cps[keycap] == kKeycap;
  }
  std::size_t at = 0;
  if (!readElement(cps, at)) return false;
  // After the first element, the rest must be joiner and element in turn. A trailing joiner fails
  // because readElement finds nothing at the end.
  while (at < cps.size()) {
    if (cps[at] != kZeroWidthJoiner) return false;
    ++at;
    if (!readElement(cps, at)) return false;
  }
  return true;
}

std::optional<std::string> optionalHexColour(const nlohmann::json& body, const std::string& field, bool emptyAllowed) {
  auto value = http::optionalString(body, field, 16);
  // When empty is not allowed, "" goes on to isHexColour, which refuses it by size.
  if (!value || (value->empty() && emptyAllowed)) return value;
  if (!isHexColour(*value)) throw ApiError::invalidField(field, "A cor deve estar no formato #rgb ou #rrggbb.");
  return value;
}

std::optional<std::string> optionalEmoji(const nlohmann::json& body, const std::string& field, bool emptyAllowed) {
  auto value = http::optionalString(body, field, kMaxEmojiBytes);
  if (!value || (value->empty() && emptyAllowed)) return value;
  if (!isSingleEmoji(*value)) throw ApiError::invalidField(field, "O ícone deve ser um único emoji.");
  return value;
}

std::string requireRole(const nlohmann::json& body, const std::string& field) {
  auto value = http::optionalString(body, field, 32);
  if (!value) throw ApiError::invalidField(field, "O campo " + field + " é obrigatório.");
  auto rank = rankOfRole(*value);
  if (!rank)
    throw ApiError::invalidField(field, "Permissão desconhecida: use owner, complete_access, edit, comment ou view.");
  // Going through the rank returns the canonical spelling, so callers can compare the result with
  // "owner" directly.
  return roleOfRank(*rank);
}

std::string requirePrivacy(const nlohmann::json& body, const std::string& field) {
  auto value = http::optionalString(body, field, 16);
  if (!value || (*value != "public" && *value != "private"))
    throw ApiError::invalidField(field, "A privacidade deve ser public ou private.");
  return *value;
}

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const NativeField> nativeFields() { return kNativeFields; }

bool isNativeField(std::string_view key) {
  for (const auto& field : kNativeFields)
    if (key == field.key) return true;
  return false;
}

bool isViewOption(std::string_view option) {
  return option == "BOTH" || option == "CARD" || option == "DETAIL" || option == "NONE";
}

}  // namespace zibo::api
