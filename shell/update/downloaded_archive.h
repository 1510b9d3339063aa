#pragma once
// A downloaded update archive, kept in a temporary file rather than in memory: an update may be
// hundreds of megabytes. The file is created in a given folder and unlinked at once, so it never
// outlives the process, crashed or not; the bytes are read back through a read-only mapping.
#include <cstdint>
#include <filesystem>
#include <span>

namespace app_lib::update {

class DownloadedArchive {
 public:
  // Opens an empty temporary file in `folder`. Throws UpdateError.
  explicit DownloadedArchive(const std::filesystem::path& folder);
  ~DownloadedArchive();
  DownloadedArchive(const DownloadedArchive&) = delete;
  DownloadedArchive& operator=(const DownloadedArchive&) = delete;

  // Appends to the file; only before finish(). Throws UpdateError.
  void append(std::span<const std::uint8_t> chunk);
  // Ends the writing and maps the file for reading. Throws UpdateError.
  void finish();

  std::uint64_t size() const { return size_; }
  // The whole file, once finished.
  std::span<const std::uint8_t> bytes() const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  void* mapping_ = nullptr;
};

}  // namespace app_lib::update
