/*
 * Checks how the per-user data, config, log and cache folders are derived from environment
 * variables and an application identifier. Each test passes a lookup function over a fixed map, so
 * the results do not depend on the variables of the machine that runs them.
 */
#include "persistence/user_folders.h"

#include <gtest/gtest.h>

#include <map>

using app_lib::persistence::UserFolders;

namespace {
// The map is captured by value because the returned function outlives the argument. A missing name
// gives nullopt while a name set to "" gives an empty string, so unset and empty stay distinct
// inputs.
UserFolders::Environment environment(std::map<std::string, std::string> values) {
  return [values](std::string_view name) -> std::optional<std::string> {
    const auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}
}  // namespace

TEST(UserFolders, FollowTheXdgVariablesNamedByTheBundleIdentifier) {
  const auto folders = UserFolders::resolve(
      "app.example.Desktop", environment({{"HOME", "/home/ana"},
                                          {"XDG_DATA_HOME", "/x/data"},
                                          {"XDG_CONFIG_HOME", "/x/config"},
                                          {"XDG_STATE_HOME", "/x/state"},
                                          {"XDG_CACHE_HOME", "/x/cache"}}));
  EXPECT_EQ(folders.data, "/x/data/app.example.Desktop");
  EXPECT_EQ(folders.config, "/x/config/app.example.Desktop");
  // Logs get an extra "logs" level below the identifier, unlike the other three folders.
  EXPECT_EQ(folders.log, "/x/state/app.example.Desktop/logs");
  EXPECT_EQ(folders.cache, "/x/cache/app.example.Desktop");
}

TEST(UserFolders, UnsetEmptyOrRelativeVariablesFallBackToHome) {
  // Three reasons to fall back: data is empty, config is relative, and state and cache are absent.
  const auto folders = UserFolders::resolve(
      "id", environment({{"HOME", "/home/ana"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "relative/dir"}}));
  EXPECT_EQ(folders.data, "/home/ana/.local/share/id");
  EXPECT_EQ(folders.config, "/home/ana/.config/id");
  EXPECT_EQ(folders.log, "/home/ana/.local/state/id/logs");
  EXPECT_EQ(folders.cache, "/home/ana/.cache/id");
}
