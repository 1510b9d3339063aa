#pragma once
// Files sent with a message: checked (count, size, name, type) and stored under generated
// names. Stored files are removed again unless the message that uses them was saved.
#include "http/Request.h"
#include "runtime/WorkerPool.h"
#include "store/ChatMessageRepository.h"
#include "store/Uploads.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zibo::api {

constexpr std::size_t kMaxAttachmentBytes = 52'428'800;  // 50 MB
constexpr std::size_t kMaxAttachments = 10;

// A file name as people see it: the last path segment, valid UTF-8 (else nothing is kept), no
// control, invisible or direction-changing characters (those of Unicode category Cf among them),
// no leading spaces or dots, at most 200 bytes; "arquivo" when nothing is left.
std::string cleanFileName(const std::string& raw);
// The lower-case extension of a name ([a-z0-9], up to 10 characters), "bin" without one.
std::string storedExtension(const std::string& name);
// A MIME type of the plain "major/minor" form, else application/octet-stream.
std::string cleanMimeType(const std::string& raw);

// Whole seconds of a clip from a form field: absent, empty or 0 count as 1; a fraction is
// rounded; anything else (negative, not a number, over a day) is refused with a 422.
std::int64_t audioDurationOf(const nlohmann::json& body, const std::string& field);

// Which form fields carry the files: a message's own, or a lone audio clip's.
struct AttachmentFields {
  std::string_view medias;  // repeated; empty when the form carries none
  std::string_view audio;
  std::string_view audioDuration;
  bool audioRequired = false;
};
constexpr AttachmentFields kMessageFields{"content[medias]", "content[audio]", "content[audio_duration]", false};
constexpr AttachmentFields kAudioClipFields{"", "audio", "duration", true};

class StoredAttachments {
 public:
  explicit StoredAttachments(store::Uploads& uploads) : uploads_(uploads) {}
  ~StoredAttachments();
  StoredAttachments(const StoredAttachments&) = delete;
  StoredAttachments& operator=(const StoredAttachments&) = delete;

  // Checks every file first: 413 for one over the size limit; 422 for too many, for an
  // audio clip whose bytes are not sound, or for a bad duration. The audio keeps the type
  // its bytes show, whatever the sender called it.
  void check(const http::ApiRequest& request, const AttachmentFields& fields = kMessageFields);
  // Moves the checked files into the uploads folder, durably. Syncing large files to disk
  // takes a while, so a worker does it.
  boost::asio::awaitable<void> store(runtime::WorkerPool& workers);

  // The checked files; their paths are set once stored.
  const std::vector<store::NewMessageFile>& files() const { return files_; }
  bool empty() const { return files_.empty(); }
  // The files are now referenced by a saved message: keep them.
  void keep() { kept_ = true; }

 private:
  store::Uploads& uploads_;
  std::vector<store::NewMessageFile> files_;
  std::vector<const http::FormFile*> received_;  // beside files_
  std::vector<std::string> extensions_;          // beside files_
  bool kept_ = false;
};

}  // namespace zibo::api
