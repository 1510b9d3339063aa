// The pure parts of the update check: version precedence, the endpoint template and the
// release manifest.
#include <gtest/gtest.h>

#include "update/endpoint_template.h"
#include "update/release_manifest.h"
#include "update/semantic_version.h"
#include "update/update_error.h"

using namespace app_lib::update;

namespace {
// A text that does not parse is recorded as a failure and replaced by a default version, so the
// calling test carries on with its other comparisons.
SemanticVersion version(std::string_view text) {
  auto parsed = SemanticVersion::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(SemanticVersion{});
}
}  // namespace

TEST(SemanticVersion, OrdersByPrecedence) {
  // Each version is lower than the next.
  const std::vector<std::string_view> ascending = {
      "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11",
      "1.0.0-rc.1",  "1.0.0",         "1.0.8",            "1.0.9",      "1.0.10",       "1.2.0",
      "2.0.0",       "10.0.0"};
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(version(ascending[i]), version(ascending[i + 1])) << ascending[i] << " < " << ascending[i + 1];
  }
}

TEST(SemanticVersion, IgnoresLeadingVAndBuildMetadata) {
  EXPECT_EQ(version("v1.0.9"), version("1.0.9"));
  EXPECT_EQ(version("vv1.0.9"), version("1.0.9"));
  EXPECT_EQ(version("1.0.9+build.5"), version("1.0.9+other"));
  // The text loses the leading v but keeps the pre-release and the build metadata, although the
  // latter plays no part in comparison.
  EXPECT_EQ(version("v1.0.9-rc.1+x").text(), "1.0.9-rc.1+x");
}

TEST(SemanticVersion, RejectsWhatIsNotAVersion) {
  // Parsing does not trim, fill in or round. A leading space, a missing patch number and a
  // zero-padded number are refused, and so is a capital V although a small v is accepted. The last
  // text has the right shape and fails only on the size of its patch number.
  for (const std::string_view text : {"", "1", "1.0", "1.0.8.1", "01.0.8", "1.0.x", "1.0.8-", "1.0.8-01", "1.0.8+",
                                      "1.0.8-a..b", " 1.0.8", "V1.0.8", "1.0.99999999999999999999"}) {
    EXPECT_FALSE(SemanticVersion::parse(text)) << text;
  }
}

TEST(EndpointTemplate, FillsPlainAndPercentEncodedPlaceholders) {
  const EndpointValues values{.current_version = "1.0.8", .target = "linux", .arch = "x86_64"};
  struct Case {
    std::string_view in, out;
  };
  // Braces may arrive percent-encoded, with hex digits in either case. What is not a complete
  // known placeholder stays as written, so {{target} with one closing brace is left alone. In
  // {{{target}}} the inner pair is replaced and the outer braces remain, giving {linux}.
  for (const auto& [in, out] : std::vector<Case>{
           {"http://h/api/desktop/updates/{{target}}-{{arch}}/{{current_version}}",
            "http://h/api/desktop/updates/linux-x86_64/1.0.8"},
           {"http://h/u/%7B%7Btarget%7D%7D-%7b%7barch%7d%7d/%7B%7Bcurrent_version%7D%7D", "http://h/u/linux-x86_64/1.0.8"},
           {"http://h/u?v={{current_version}}&t={{target}}", "http://h/u?v=1.0.8&t=linux"},
           {"http://h/{{unknown}}/{{target}", "http://h/{{unknown}}/{{target}"},
           {"http://h/{{{target}}}", "http://h/{linux}"},
       }) {
    EXPECT_EQ(fill_endpoint(in, values), out) << in;
  }
}

TEST(ReleaseManifest, ReadsBothFormsAndPicksThePlatform) {
  const auto per_platform = parse_manifest(R"({
    "version": "v1.0.9", "notes": "Correções", "pub_date": "2025-03-01T12:30:00.5-03:00",
    "platforms": {
      "linux-x86_64": {"url": "http://h/a.tar.gz", "signature": "c2ln"},
      "linux-x86_64-tar": {"url": "http://h/b.tar.gz", "signature": "c2ln"},
      "darwin-aarch64": {"url": "http://h/c.tar.gz", "signature": "c2ln"}
    }})");
  // The version is kept as sent, v included, for display or logging; comparisons use
  // parsed_version, which ignores the v.
  EXPECT_EQ(per_platform.version, "v1.0.9");
  EXPECT_EQ(per_platform.parsed_version, version("1.0.9"));
  EXPECT_EQ(per_platform.notes, "Correções");
  EXPECT_EQ(per_platform.pub_date, "2025-03-01T12:30:00.5-03:00");
  EXPECT_EQ(per_platform.entry_for("linux-x86_64", std::nullopt).url, "http://h/a.tar.gz");
  // The second argument extends the platform key: "linux-x86_64" with "tar" looks up
  // "linux-x86_64-tar" first. There is no "-deb" key, so the next lookup falls back to plain
  // "linux-x86_64".
  EXPECT_EQ(per_platform.entry_for("linux-x86_64", "tar").url, "http://h/b.tar.gz") << "the specific key first";
  EXPECT_EQ(per_platform.entry_for("linux-x86_64", "deb").url, "http://h/a.tar.gz");
  EXPECT_THROW(per_platform.entry_for("linux-aarch64", std::nullopt), UpdateError);

  // Without a platforms object the one url and signature serve whatever platform is asked for.
  const auto single = parse_manifest(R"({"version": "1.0.9", "url": "http://h/a.tar.gz", "signature": "c2ln"})");
  EXPECT_EQ(single.entry_for("linux-aarch64", std::nullopt).url, "http://h/a.tar.gz");
  EXPECT_FALSE(single.notes);
  EXPECT_FALSE(single.pub_date);
}

TEST(ReleaseManifest, FailsWithTheParsingError) {
  struct Case {
    std::string_view body, error;
  };
  // Texts are compared whole, so rewording an error means changing this table. A field missing
  // inside a platform entry gives the same text as one missing at the top level, and February 30
  // is refused because dates are checked against the calendar.
  for (const auto& [body, error] : std::vector<Case>{
           {R"({"version": "1.0.9", "signature": "c2ln"})", "the `url` field was not set on the updater response"},
           {R"({"version": "1.0.9", "url": "http://h/a"})", "the `signature` field was not set on the updater response"},
           {R"({"url": "http://h/a", "signature": "c2ln"})", "the `version` field was not set on the updater response"},
           {R"({"version": "nine", "url": "u", "signature": "s"})", "the `version` field is not a semantic version: nine"},
           {R"({"version": "1.0.9", "pub_date": "2025-02-30T10:00:00Z", "url": "u", "signature": "s"})",
            "the `pub_date` field is not an RFC 3339 date-time: 2025-02-30T10:00:00Z"},
           {R"({"version": "1.0.9", "platforms": {"linux-x86_64": {"url": "u"}}})",
            "the `signature` field was not set on the updater response"},
           {R"({"version": "1.0.9", "platforms": []})", "invalid type for field `platforms`: expected an object"},
           {R"([1, 2])", "the updater response is not a JSON object"},
           {R"(<html>)", "the updater response is not valid JSON"},
       }) {
    try {
      parse_manifest(body);
      // Reached only if parsing did not throw. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "accepted " << body;
    } catch (const UpdateError& e) {
      EXPECT_EQ(std::string_view(e.what()), error) << body;
    }
  }
}

TEST(ReleaseManifest, AcceptsOnlyRfc3339DateTimes) {
  // Accepted variations are a small t and z, a space instead of the T, a leap day in a leap year,
  // and second 60, which the standard allows for leap seconds.
  for (const std::string_view good : {"2025-03-01T12:30:00Z", "2024-02-29t00:00:00z", "2025-03-01 12:30:00+00:00",
                                      "2025-12-31T23:59:60.123456-03:30"}) {
    EXPECT_TRUE(is_rfc3339_date_time(good)) << good;
  }
  // The offset is required and needs its colon, a decimal point needs digits after it, the hour
  // stops at 23, and trailing text is refused, even one space. 2023 has no February 29.
  for (const std::string_view bad : {"2025-03-01", "2025-03-01T12:30:00", "2023-02-29T00:00:00Z", "2025-13-01T00:00:00Z",
                                     "2025-03-01T24:00:00Z", "2025-03-01T12:30:00+0300", "2025-03-01T12:30:00.Z",
                                     "March 1, 2025", "2025-03-01T12:30:00Z "}) {
    EXPECT_FALSE(is_rfc3339_date_time(bad)) << bad;
  }
}
