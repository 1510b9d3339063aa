#pragma once
// Files sent with a message: checked (count, size, name, type) and stored under generated
// names. Stored files are removed again unless the message that uses them was saved.
#include "http/Request.h"
#include "store/ChatMessageRepository.h"
#include "store/Uploads.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zibo::api {

constexpr std::size_t kMaxAttachmentBytes = 52'428'800;  // 50 MB
constexpr std::size_t kMaxAttachments = 10;

// A file name as people see it: the last path segment, no control characters, valid UTF-8,
// at most 200 bytes; "arquivo" when nothing is left.
std::string cleanFileName(const std::string& raw);
// The lower-case extension of a name ([a-z0-9], up to 10 characters), "bin" without one.
std::string storedExtension(const std::string& name);
// A MIME type of the plain "major/minor" form, else application/octet-stream.
std::string cleanMimeType(const std::string& raw);

class StoredAttachments {
 public:
  explicit StoredAttachments(store::Uploads& uploads) : uploads_(uploads) {}
  ~StoredAttachments();
  StoredAttachments(const StoredAttachments&) = delete;
  StoredAttachments& operator=(const StoredAttachments&) = delete;

  // Checks every file first (413 for one over the size limit, 422 for too many), then stores
  // them: the `content[medias][]` files as media and a `content[audio]` file as the audio.
  void storeFrom(const http::ApiRequest& request);
  const std::vector<store::NewMessageFile>& files() const { return files_; }
  bool empty() const { return files_.empty(); }
  // The files are now referenced by a saved message: keep them.
  void keep() { kept_ = true; }

 private:
  store::Uploads& uploads_;
  std::vector<store::NewMessageFile> files_;
  bool kept_ = false;
};

}  // namespace zibo::api
