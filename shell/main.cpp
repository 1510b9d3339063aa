/*
 * Passes the command-line arguments, without the program name, to app_lib::run and returns its
 * result as the exit code.
 */
#include <span>
#include <string_view>
#include <vector>

#include "app/run.h"

namespace app {

int main(std::span<const std::string_view> arguments) { return app_lib::run(arguments); }

}  // namespace app

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return app::main(arguments);
}
