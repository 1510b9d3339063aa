/*
 * Parses release versions strictly and ranks them by semantic-version precedence. parse turns the
 * text into three numbers and a list of pre-release identifiers, or into nothing when it is
 * malformed. The validity test and the comparison both rest on it, so two versions that pass the
 * test can always be ranked against each other.
 */
#include "api/updates/ReleaseVersion.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zibo::api {

namespace {

struct Parsed {
  std::vector<std::uint64_t> core;
  std::vector<std::string> pre;
};

bool digitsOnly(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empty parts are kept, so "1..2" yields an empty middle part that the callers then refuse. The
// views point into the given text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (auto at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

bool identifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

std::optional<Parsed> parse(std::string_view text) {
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  // Build metadata is cut off first because it may contain a dash: in 1.0.0+a-b nothing is a
  // pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto part : split(text.substr(plus + 1), '.'))
      if (!identifier(part)) return std::nullopt;
    text = text.substr(0, plus);
  }
  Parsed parsed;
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto part : split(text.substr(dash + 1), '.')) {
      // An all-digit identifier may not start with a zero unless it is just "0"; "0a" passes
      // because it is not a number.
      if (!identifier(part) || (digitsOnly(part) && part.size() > 1 && part.front() == '0')) return std::nullopt;
      parsed.pre.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  for (auto part : core) {
    // Eighteen digits always fit into 64 bits, so the conversion below cannot overflow.
    if (!digitsOnly(part) || (part.size() > 1 && part.front() == '0') || part.size() > 18) return std::nullopt;
    parsed.core.push_back(std::stoull(std::string(part)));
  }
  return parsed;
}

int compareIdentifiers(const std::string& a, const std::string& b) {
  const bool an = digitsOnly(a), bn = digitsOnly(b);
  // Without leading zeros the longer number is the larger, so "9" ranks below "10" without
  // converting either, however long they are.
  if (an && bn) return a.size() != b.size() ? (a.size() < b.size() ? -1 : 1) : a.compare(b);
  // A numeric identifier ranks below one with letters or dashes.
  if (an != bn) return an ? -1 : 1;
  return a.compare(b);
}

}  // namespace

bool isReleaseVersion(std::string_view text) { return parse(text).has_value(); }

std::optional<int> compareReleaseVersions(std::string_view a, std::string_view b) {
  auto x = parse(a), y = parse(b);
  if (!x || !y) return std::nullopt;
  for (std::size_t i = 0; i < 3; ++i)
    if (x->core[i] != y->core[i]) return x->core[i] < y->core[i] ? -1 : 1;
  // With equal numbers the version without a pre-release wins: 1.0.0 ranks above 1.0.0-beta.
  if (x->pre.empty() != y->pre.empty()) return x->pre.empty() ? 1 : -1;
  for (std::size_t i = 0; i < std::min(x->pre.size(), y->pre.size()); ++i)
    if (int c = compareIdentifiers(x->pre[i], y->pre[i]); c != 0) return c < 0 ? -1 : 1;
  // All shared identifiers are equal here, so the longer list wins: 1.0.0-beta.1 ranks above
  // 1.0.0-beta.
  if (x->pre.size() != y->pre.size()) return x->pre.size() < y->pre.size() ? -1 : 1;
  return 0;
}

}  // namespace zibo::api
