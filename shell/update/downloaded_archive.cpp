/*
 * Spools a download into a nameless temporary file, then exposes it as one span through a mapping.
 * The order is append() as often as needed, finish(), then bytes(). A non-null mapping_ marks the
 * finished state: it blocks further appends and makes a second finish() do nothing.
 */
#include "update/downloaded_archive.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "update/update_error.h"

namespace app_lib::update {
namespace {

std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

DownloadedArchive::DownloadedArchive(const std::filesystem::path& folder) {
  std::string pattern = (folder / ".zibo-update-download-XXXXXX").string();
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    throw UpdateError("could not create a file for the update in " + folder.string() + ": " + error_text(errno));
  }
  // mkostemp has replaced the X's in `pattern` with the real name, so this removes the right file.
  unlink(pattern.c_str());  // nameless from now on: gone when closed
}

// Spans handed out by bytes() dangle after this.
DownloadedArchive::~DownloadedArchive() {
  if (mapping_) munmap(mapping_, size_);
  if (fd_ >= 0) close(fd_);
}

void DownloadedArchive::append(std::span<const std::uint8_t> chunk) {
  if (mapping_) throw UpdateError("the downloaded update is already complete");
  while (!chunk.empty()) {
    const auto written = write(fd_, chunk.data(), chunk.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw UpdateError("could not store the update: " + error_text(errno));
    }
    // write() may take only part: of 10 bytes with 4 written, the last 6 go round again.
    chunk = chunk.subspan(static_cast<std::size_t>(written));
    size_ += static_cast<std::uint64_t>(written);
  }
}

void DownloadedArchive::finish() {
  // mmap rejects a zero length, so an empty download stays unmapped and bytes() is empty.
  if (mapping_ || size_ == 0) return;
  void* mapping = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
  if (mapping == MAP_FAILED) throw UpdateError("could not read the downloaded update: " + error_text(errno));
  mapping_ = mapping;
}

std::span<const std::uint8_t> DownloadedArchive::bytes() const {
  if (!mapping_) return {};
  return {static_cast<const std::uint8_t*>(mapping_), static_cast<std::size_t>(size_)};
}

}  // namespace app_lib::update
