#pragma once
// The release manifest the update endpoint answers with: the release's version, notes and
// publication date, and where each platform's signed archive is.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "update/semantic_version.h"

namespace app_lib::update {

struct PlatformEntry {
  std::string url;
  std::string signature;  // Base64 of the archive's minisign signature file
};

struct ReleaseManifest {
  std::string version;  // as the endpoint wrote it
  SemanticVersion parsed_version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;  // RFC 3339
  // Either per-platform entries, or one entry for every platform.
  std::map<std::string, PlatformEntry> platforms;
  std::optional<PlatformEntry> single_entry;
  nlohmann::json raw;

  // The entry for `os`-`arch`; a key that adds the package kind is preferred when the kind is
  // known. Throws UpdateError when the manifest has no entry for this platform.
  const PlatformEntry& entry_for(std::string_view os_arch, std::optional<std::string_view> package_kind) const;
};

// Throws UpdateError with the parsing error when `body` is not a valid manifest.
ReleaseManifest parse_manifest(std::string_view body);

// Whether `text` is an RFC 3339 date-time ("2024-05-01T12:00:00Z", "…+03:00", fractions allowed).
bool is_rfc3339_date_time(std::string_view text);

}  // namespace app_lib::update
