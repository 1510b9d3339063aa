/*
 * Parses version strings into three numbers plus text identifiers, orders them by precedence and
 * writes them back out. Parsing peels the text from the right: build metadata, then pre-release,
 * then the core numbers, and gives nullopt at the first bad part. The comparison relies on what
 * parsing admitted, such as numeric identifiers without leading zeros.
 */
#include "update/semantic_version.h"

#include <algorithm>
#include <charconv>

namespace app_lib::update {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool identifier_chars(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// A numeric part: digits without a leading zero, within 64 bits.
std::optional<std::uint64_t> number(std::string_view text) {
  if (!all_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // from_chars reports overflow as an error, so 18446744073709551615 is accepted and
  // 18446744073709551616 gives nullopt.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Keeps empty parts, so "1..2" gives "1", "" and "2" and the callers' checks can reject the gap.
// The views point into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool a_numeric = all_digits(a), b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    // Numeric identifiers have no leading zeros, so the longer one is larger.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  // A numeric identifier ranks below one with a letter or hyphen, so "rc.1" sorts before
  // "rc.beta".
  if (a_numeric != b_numeric) return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  SemanticVersion version;
  // Build metadata is cut off first because it may hold hyphens: in "1.0.0+a-b" the dash must not
  // start a pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    const auto build = text.substr(plus + 1);
    for (const auto part : split(build, '.')) {
      if (!identifier_chars(part)) return std::nullopt;
    }
    version.build_ = std::string(build);
    text = text.substr(0, plus);
  }
  // Only the first dash separates; later ones belong to the identifiers, so "1.0.0-x-y" has the
  // single identifier "x-y".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (const auto part : split(text.substr(dash + 1), '.')) {
      // Unlike build parts, all-digit identifiers must also pass number(): "1.0.0-01" is refused
      // while "1.0.0+01" is accepted.
      if (!identifier_chars(part) || (all_digits(part) && !number(part))) return std::nullopt;
      version.pre_release_.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major_ = *major;
  version.minor_ = *minor;
  version.patch_ = *patch;
  return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  if (const auto c = major_ <=> other.major_; c != 0) return c;
  if (const auto c = minor_ <=> other.minor_; c != 0) return c;
  if (const auto c = patch_ <=> other.patch_; c != 0) return c;
  // A release ranks above any of its pre-releases.
  if (pre_release_.empty() != other.pre_release_.empty()) {
    return pre_release_.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  const auto shared = std::min(pre_release_.size(), other.pre_release_.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (const auto c = compare_identifier(pre_release_[i], other.pre_release_[i]); c != 0) return c;
  }
  // The shared identifiers are all equal here, so the longer list ranks higher: "rc" sorts before
  // "rc.1".
  return pre_release_.size() <=> other.pre_release_.size();
}

std::string SemanticVersion::text() const {
  std::string out = std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(patch_);
  for (std::size_t i = 0; i < pre_release_.size(); ++i) out += (i == 0 ? "-" : ".") + pre_release_[i];
  if (!build_.empty()) out += "+" + build_;
  return out;
}

}  // namespace app_lib::update
