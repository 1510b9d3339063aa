#pragma once
#include <cctype>
#include <string_view>

namespace app_lib {

// The shell's own texts are English for any language code that starts with "en" ("en", "en-US"),
// as the page picks its own, and Brazilian Portuguese otherwise.
inline bool is_english(std::string_view language) {
  return language.size() >= 2 && std::tolower(static_cast<unsigned char>(language[0])) == 'e' &&
         std::tolower(static_cast<unsigned char>(language[1])) == 'n';
}

}  // namespace app_lib
