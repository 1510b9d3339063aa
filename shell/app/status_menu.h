#pragma once
// The status-area icon's menu speaks the app's language: the page announces it with the bridge
// event `kLanguageEvent` (at start and on every change), Brazilian Portuguese until it does.
#include <string_view>

namespace app_lib {

inline constexpr std::string_view kLanguageEvent = "app-language-changed";

struct StatusMenuTexts {
  std::string_view show;
  std::string_view quit;
};

// English for any code that starts with "en" ("en", "en-US"), Brazilian Portuguese otherwise.
StatusMenuTexts status_menu_texts(std::string_view language);

}  // namespace app_lib
