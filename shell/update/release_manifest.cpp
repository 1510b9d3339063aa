/*
 * Turns the update server's JSON reply into a ReleaseManifest and picks the download for a
 * platform. parse_manifest() checks the fields it reads up front and throws UpdateError on the
 * first bad one. A reply either lists entries under `platforms` or carries a single url and
 * signature at its top level, and entry_for() follows whichever form was found.
 */
#include "update/release_manifest.h"

#include <cctype>

#include "update/update_error.h"

namespace app_lib::update {
namespace {

using Json = nlohmann::json;

// A missing field and a null one both give nullopt; any other type than a string throws.
std::optional<std::string> optional_text(const Json& object, const char* field) {
  const auto it = object.find(field);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw UpdateError(std::string("invalid type for field `") + field + "`: expected a string");
  return it->get<std::string>();
}

PlatformEntry entry_from(const Json& object) {
  auto url = optional_text(object, "url");
  if (!url) throw UpdateError("the `url` field was not set on the updater response");
  auto signature = optional_text(object, "signature");
  if (!signature) throw UpdateError("the `signature` field was not set on the updater response");
  return {std::move(*url), std::move(*signature)};
}

// Reads exactly `count` digits, so "05" at a count of 2 gives 5. `value` may hold a partial number
// when this returns false.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// 2024 and 2000 are leap years, 1900 is not.
bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

bool is_rfc3339_date_time(std::string_view text) {
  int year, month, day, hour, minute, second;
  // The length is checked before any single character is indexed. The date and time take 19
  // characters and the zone at least one, so 20 is the minimum and text[19] below exists.
  if (!digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !digits(text, 5, 2, month) ||
      text[7] != '-' || !digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') ||
      !digits(text, 11, 2, hour) || text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' ||
      !digits(text, 17, 2, second)) {
    return false;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return false;
  const int days = kDays[month - 1] + (month == 2 && leap_year(year) ? 1 : 0);
  // Second 60 is allowed for leap seconds, at any hour and minute.
  if (day < 1 || day > days || hour > 23 || minute > 59 || second > 60) return false;
  std::size_t at = 19;
  if (text[at] == '.') {
    // With "2024-01-01T00:00:00.5Z", `start` is 20 and `at` stops at 21, leaving "Z" as the zone.
    // A dot without digits is refused.
    const auto start = ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == start) return false;
  }
  const auto zone = text.substr(at);
  if (zone == "Z" || zone == "z") return true;
  int offset_hour, offset_minute;
  // A numeric offset is exactly six characters, such as "+05:30".
  return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && digits(zone, 1, 2, offset_hour) && zone[3] == ':' &&
         digits(zone, 4, 2, offset_minute) && offset_hour <= 23 && offset_minute <= 59;
}

ReleaseManifest parse_manifest(std::string_view body) {
  Json raw = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (raw.is_discarded()) throw UpdateError("the updater response is not valid JSON");
  if (!raw.is_object()) throw UpdateError("the updater response is not a JSON object");

  // `raw` is copied into the manifest, because the local one is still searched below.
  ReleaseManifest manifest{.version = {}, .parsed_version = {}, .notes = {}, .pub_date = {}, .platforms = {},
                           .single_entry = {}, .raw = raw};
  auto version = optional_text(raw, "version");
  if (!version) throw UpdateError("the `version` field was not set on the updater response");
  auto parsed = SemanticVersion::parse(*version);
  if (!parsed) throw UpdateError("the `version` field is not a semantic version: " + *version);
  manifest.version = std::move(*version);
  manifest.parsed_version = *parsed;
  manifest.notes = optional_text(raw, "notes");
  manifest.pub_date = optional_text(raw, "pub_date");
  if (manifest.pub_date && !is_rfc3339_date_time(*manifest.pub_date)) {
    throw UpdateError("the `pub_date` field is not an RFC 3339 date-time: " + *manifest.pub_date);
  }

  const auto platforms = raw.find("platforms");
  if (platforms != raw.end() && !platforms->is_null()) {
    if (!platforms->is_object()) throw UpdateError("invalid type for field `platforms`: expected an object");
    // One malformed entry fails the whole manifest, even when it belongs to another platform.
    for (const auto& [key, entry] : platforms->items()) {
      if (!entry.is_object()) throw UpdateError("invalid platform entry `" + key + "`: expected an object");
      manifest.platforms.emplace(key, entry_from(entry));
    }
  } else {
    // Only a missing or null `platforms` leads here; an empty object leaves no entries, and
    // entry_for() then throws.
    manifest.single_entry = entry_from(raw);
  }
  return manifest;
}

const PlatformEntry& ReleaseManifest::entry_for(std::string_view os_arch,
                                                std::optional<std::string_view> package_kind) const {
  // A single entry is returned for whatever platform is asked. Otherwise "linux-x86_64" with kind
  // "deb" tries "linux-x86_64-deb" first, then "linux-x86_64". The returned reference points into
  // this manifest and must not outlive it.
  if (single_entry) return *single_entry;
  if (package_kind) {
    const auto specific = platforms.find(std::string(os_arch) + "-" + std::string(*package_kind));
    if (specific != platforms.end()) return specific->second;
  }
  const auto general = platforms.find(std::string(os_arch));
  if (general == platforms.end()) {
    throw UpdateError("the platform `" + std::string(os_arch) + "` was not found in the updater response");
  }
  return general->second;
}

}  // namespace app_lib::update
