/*
 * Checks the ordering of version texts and the choice of the newest release that has an asset for
 * a given target.
 */
#include "api/updates/ReleaseVersion.h"
#include "api/updates/UpdateEndpoints.h"

#include <gtest/gtest.h>

using zibo::api::compareReleaseVersions;

TEST(ReleaseVersion, ComparesBySemanticPrecedence) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Numeric parts compare as numbers, so 10 is above 9 and rc.2 is below rc.10. A leading v and
  // anything after "+" do not count. A pre-release ranks below its release, and a word such as
  // alpha ranks above a number.
  for (const auto& [a, b, expected] : std::vector<Case>{
           {"1.0.9", "1.0.8", 1},   {"1.0.10", "1.0.9", 1}, {"v1.0.9", "1.0.9", 0},  {"1.0.9+b.2", "1.0.9", 0},
           {"1.0.9-rc.1", "1.0.9", -1}, {"1.0.9-rc.2", "1.0.9-rc.10", -1}, {"1.0.9-alpha", "1.0.9-1", 1},
           {"2.0.0", "1.99.99", 1}}) {
    EXPECT_EQ(compareReleaseVersions(a, b), expected) << a << " vs " << b;
  }
  // "1.0" lacks a part and "01.0.8" has a leading zero, so neither pair can be ordered.
  EXPECT_FALSE(compareReleaseVersions("1.0", "1.0.8"));
  EXPECT_FALSE(compareReleaseVersions("1.0.8", "01.0.8"));
}

TEST(ReleaseVersion, NewestReleaseForAPlatformSkipsOtherPlatforms) {
  auto release = [](std::int64_t id, const char* version, const char* target) {
    zibo::store::Release r;
    r.id = id;
    r.version = version;
    r.assets.push_back({.id = id, .target = target, .url = "u", .filePath = "", .signature = "s", .fileSize = std::nullopt});
    return r;
  };
  // Compared as text, 1.0.9 would beat 1.0.10. Release 3 is the newest overall but has no Linux
  // asset, so Linux on x86_64 must get release 2.
  const std::vector<zibo::store::Release> published = {release(1, "1.0.9", "linux-x86_64"), release(2, "1.0.10", "linux-x86_64"),
                                                       release(3, "1.1.0", "darwin-aarch64")};
  EXPECT_EQ(zibo::api::newestReleaseFor(published, "linux-x86_64")->id, 2);
  EXPECT_EQ(zibo::api::newestReleaseFor(published, "darwin-aarch64")->id, 3);
  EXPECT_FALSE(zibo::api::newestReleaseFor(published, "linux-aarch64"));
}
