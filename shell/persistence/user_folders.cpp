/*
 * Works out the per-user folders for a bundle identifier from environment variables, falling back
 * to folders under the home directory. The lookup is passed in as a function, so resolve reads no
 * process state itself, and from_process_environment supplies one backed by getenv. Paths are only
 * computed, never created on disk.
 */
#include "persistence/user_folders.h"

#include <cstdlib>

namespace app_lib::persistence {
namespace fs = std::filesystem;

UserFolders UserFolders::resolve(std::string_view bundle_identifier, const Environment& environment) {
  const fs::path home = environment("HOME").value_or("/tmp");
  auto base = [&](std::string_view variable, const fs::path& fallback) {
    const auto value = environment(variable);
    // An empty value falls back as well: XDG_DATA_HOME="" with HOME=/home/a gives
    // /home/a/.local/share.
    if (value && !value->empty() && fs::path(*value).is_absolute()) return fs::path(*value);
    return home / fallback;
  };
  const std::string id(bundle_identifier);
  return {
      .data = base("XDG_DATA_HOME", ".local/share") / id,
      .config = base("XDG_CONFIG_HOME", ".config") / id,
      .log = base("XDG_STATE_HOME", ".local/state") / id / "logs",
      .cache = base("XDG_CACHE_HOME", ".cache") / id,
  };
}

UserFolders UserFolders::from_process_environment(std::string_view bundle_identifier) {
  return resolve(bundle_identifier, [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  });
}

}  // namespace app_lib::persistence
