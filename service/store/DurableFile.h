#pragma once
// Every file the service writes goes through here: the bytes go to a temporary file
// beside the target, which is flushed, checked, synced to disk and only then renamed
// over the target. A failure removes the temporary file, leaves any old file as it
// was, and throws; success is reported only once the data is on disk.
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

}  // namespace zibo::store
