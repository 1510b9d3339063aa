/*
 * Returns labels that view string literals, so callers may keep them without copying.
 */
#include "app/status_menu.h"

#include "app/language.h"

namespace app_lib {

StatusMenuTexts status_menu_texts(std::string_view language) {
  if (is_english(language)) return {.show = "Show Zibo", .quit = "Quit Zibo"};
  return {.show = "Mostrar o Zibo", .quit = "Sair do Zibo"};
}

}  // namespace app_lib
