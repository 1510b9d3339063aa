// The version this executable reports and updates from. It sits alone in its object file so
// that an executable can be linked with another version without recompiling the shell.
#include "app/config.h"

namespace app_lib::config {

const std::string_view kBuildVersion = ZIBO_VERSION;

}  // namespace app_lib::config
