#pragma once
// Release versions compared as installed apps compare them: semantic-version precedence, with
// leading "v" characters and build metadata ignored.
#include <optional>
#include <string_view>

namespace zibo::api {

// Negative, zero or positive as `a` ranks below, equal to or above `b`; nullopt when either is
// not a semantic version.
std::optional<int> compareReleaseVersions(std::string_view a, std::string_view b);
bool isReleaseVersion(std::string_view text);

}  // namespace zibo::api
