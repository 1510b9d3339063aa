#pragma once
// Checks of the values environments and their folders take from outside: names, colours,
// icons, roles, privacy and field visibility. A refused value is a 422 naming its field.
#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zibo::api {

inline constexpr std::size_t kMaxEnvironmentNameLength = 255;

// "#rgb" or "#rrggbb".
bool isHexColour(std::string_view text);
// One emoji: a pictograph with its variation selector, skin tone, tags or ZWJ sequence, a flag,
// or a keycap. Nothing around it.
bool isSingleEmoji(std::string_view text);

// Absent or null gives nullopt; "" stays "" when `emptyAllowed`.
std::optional<std::string> optionalHexColour(const nlohmann::json& body, const std::string& field, bool emptyAllowed);
std::optional<std::string> optionalEmoji(const nlohmann::json& body, const std::string& field, bool emptyAllowed);
// One of the five canonical roles ("owner" … "view"), trimmed and lower-cased.
std::string requireRole(const nlohmann::json& body, const std::string& field);
// "public" or "private".
std::string requirePrivacy(const nlohmann::json& body, const std::string& field);

struct NativeField {
  const char* key;    // as the service stores it
  const char* label;
};
// The card fields every environment has, in the order the settings list them.
std::span<const NativeField> nativeFields();
bool isNativeField(std::string_view key);
// "BOTH", "CARD", "DETAIL" or "NONE".
bool isViewOption(std::string_view option);

}  // namespace zibo::api
