#pragma once
// Semantic versions as releases are numbered: MAJOR.MINOR.PATCH, an optional pre-release after
// "-" and optional build metadata after "+". Leading "v" characters are ignored.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app_lib::update {

class SemanticVersion {
 public:
  // Nullopt when `text` is not a semantic version.
  static std::optional<SemanticVersion> parse(std::string_view text);

  // Precedence: numbers first, then a pre-release sorts before its release, identifiers compare
  // numerically or by ASCII, and build metadata is ignored.
  std::strong_ordering operator<=>(const SemanticVersion& other) const;
  bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }

  std::string text() const;

 private:
  std::uint64_t major_ = 0, minor_ = 0, patch_ = 0;
  std::vector<std::string> pre_release_;
  std::string build_;
};

}  // namespace app_lib::update
