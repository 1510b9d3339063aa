#pragma once
// Per-user folders named by the bundle identifier, after the XDG base directories.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app_lib::persistence {

struct UserFolders {
  std::filesystem::path data;    // settings store:   $XDG_DATA_HOME/<id>   (~/.local/share/<id>)
  std::filesystem::path config;  // window state:     $XDG_CONFIG_HOME/<id> (~/.config/<id>)
  std::filesystem::path log;     // shell log:        $XDG_STATE_HOME/<id>/logs (~/.local/state/<id>/logs)
  std::filesystem::path cache;   // web view caches:  $XDG_CACHE_HOME/<id>  (~/.cache/<id>)

  using Environment = std::function<std::optional<std::string>(std::string_view name)>;

  // Relative XDG values are ignored, as the XDG base directory rules require.
  static UserFolders resolve(std::string_view bundle_identifier, const Environment& environment);
  static UserFolders from_process_environment(std::string_view bundle_identifier);
};

}  // namespace app_lib::persistence
