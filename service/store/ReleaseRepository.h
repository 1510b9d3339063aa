#pragma once
// Desktop releases and their per-platform files. A release is offered to installed apps once
// it is published; each asset is one platform's signed update archive ("linux-x86_64"), kept
// either in the uploads folder or at an outside address.
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct ReleaseAsset {
  std::int64_t id = 0;
  std::string target;     // "<os>-<arch>", e.g. "linux-x86_64"
  std::string url;        // outside address, or empty when the file is in the uploads folder
  std::string filePath;   // path inside the uploads folder, or empty
  std::string signature;  // Base64 of the archive's minisign signature file
  std::optional<std::int64_t> fileSize;
};

struct Release {
  std::int64_t id = 0;
  std::string uuid;
  std::string version;
  std::string notes;
  std::string status;  // "draft", "published" or "archived"
  bool isCritical = false;
  std::optional<std::string> publishedAt;
  std::string createdAt;
  std::string updatedAt;
  std::vector<ReleaseAsset> assets;
};

struct NewRelease {
  std::string version;
  std::string notes;
  bool isCritical = false;
  bool publish = true;
  ReleaseAsset asset;
};

class ReleaseRepository {
 public:
  explicit ReleaseRepository(Database& db) : db_(db) {}

  // Adds the release, or updates the release of that version (notes, criticality, publication)
  // and replaces its asset of the same target.
  Release publish(const NewRelease& release);
  // Published releases, each with its assets, in no particular order.
  std::vector<Release> published();

 private:
  std::vector<ReleaseAsset> assetsOf(std::int64_t releaseId);
  Database& db_;
};

}  // namespace zibo::store
