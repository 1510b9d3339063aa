#pragma once
// Uploaded files on disk, under generated names; paths handed in from outside are
// checked before they touch the file system.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zibo::store {

// "png", "jpg", "gif" or "webp" when the bytes start like such an image.
std::optional<std::string> imageExtension(std::string_view data);
std::string contentTypeForExtension(std::string_view extension);

class Uploads {
 public:
  explicit Uploads(std::filesystem::path root);

  // Saves under `folder` with a random name, durably; returns the stored relative path
  // or throws FileWriteError.
  std::string save(const std::string& folder, const std::string& extension, std::string_view data);
  void remove(const std::string& relativePath);
  // The file for a relative path of plain segments ([A-Za-z0-9._-], not starting
  // with a dot), when it exists.
  std::optional<std::filesystem::path> resolve(std::string_view relativePath) const;

 private:
  std::filesystem::path root_;
};

}  // namespace zibo::store
