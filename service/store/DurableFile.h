#pragma once
// Every file the service writes goes through here: the bytes go to a temporary file
// beside the target, which is flushed, checked, synced to disk and only then renamed
// over the target. A failure removes the temporary file, leaves any old file as it
// was, and throws; success is reported only once the data is on disk.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zibo::store {

class FileWriteError : public std::runtime_error {
 public:
  FileWriteError(const std::filesystem::path& path, const std::string& step, int error);
  int error() const { return error_; }
  // Out of space or quota: the caller answers 507 rather than 500.
  bool diskFull() const;

 private:
  int error_;
};

void writeFileDurably(const std::filesystem::path& target, std::string_view data);

// A file that arrives in pieces (an uploaded part, as the request is read): appended to
// under a random name in a holding folder, and removed when dropped unless it was moved
// into place. Moving it in is the same durable step as above: sync, rename, sync the
// folder. The holding folder must be on the target's file system.
class IncomingFile {
 public:
  // Throws FileWriteError when the file cannot be created.
  explicit IncomingFile(const std::filesystem::path& holdingFolder);
  ~IncomingFile();
  IncomingFile(const IncomingFile&) = delete;
  IncomingFile& operator=(const IncomingFile&) = delete;

  // Throws FileWriteError (the file is then left to be dropped).
  void append(std::string_view bytes);
  std::uint64_t size() const { return size_; }
  // Throws FileWriteError; afterwards the bytes are the target's, on disk.
  void moveTo(const std::filesystem::path& target);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool moved_ = false;
};

}  // namespace zibo::store
