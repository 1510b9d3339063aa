#include "app/status_menu.h"

#include <cctype>

namespace app_lib {

StatusMenuTexts status_menu_texts(std::string_view language) {
  // As the page picks its request language: any code that starts with "en".
  const bool english = language.size() >= 2 && std::tolower(static_cast<unsigned char>(language[0])) == 'e' &&
                       std::tolower(static_cast<unsigned char>(language[1])) == 'n';
  if (english) return {.show = "Show Zibo", .quit = "Quit Zibo"};
  return {.show = "Mostrar o Zibo", .quit = "Sair do Zibo"};
}

}  // namespace app_lib
