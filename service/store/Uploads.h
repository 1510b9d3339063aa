#pragma once
// Uploaded files on disk, under generated names; paths handed in from outside are
// checked before they touch the file system.
#include "store/DurableFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zibo::store {

// "png", "jpg", "gif" or "webp" when the bytes start like such an image.
std::optional<std::string> imageExtension(std::string_view data);

// What a sound file is, told by its first bytes (the name and the declared type say only
// what the sender believes).
struct AudioKind {
  std::string extension;
  std::string mimeType;
};
// WebM or Matroska, Ogg, MP4/M4A, MP3 (ID3 tag or MPEG audio frame) or WAV; nullopt otherwise.
// `head` is the start of the file; 64 bytes are enough.
std::optional<AudioKind> audioKind(std::string_view head);

std::string contentTypeForExtension(std::string_view extension);

class Uploads {
 public:
  // Creates the folder; what a previous run left half received is removed.
  explicit Uploads(std::filesystem::path root);

  // Saves under `folder` with a random name, durably; returns the stored relative path
  // or throws FileWriteError.
  std::string save(const std::string& folder, const std::string& extension, std::string_view data);
  // The same for a file that was received to disk: it is moved in, not copied.
  std::string adopt(const std::string& folder, const std::string& extension, IncomingFile& file);
  void remove(const std::string& relativePath);
  // The file for a relative path of plain segments ([A-Za-z0-9._-], not starting
  // with a dot), when it exists.
  std::optional<std::filesystem::path> resolve(std::string_view relativePath) const;

  // Where files being received wait, on the same file system; never served.
  const std::filesystem::path& incomingFolder() const { return incoming_; }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path incoming_;
};

}  // namespace zibo::store
