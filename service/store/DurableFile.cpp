/*
 * Puts bytes on disk so that a reader of the target path finds either the old content or the
 * complete new one. Data known in full is written in one call under a temporary name; data
 * arriving in pieces is appended to an open file and moved in at the end. Both routes share the
 * same write loop and end in sync, close, rename and folder sync, in that order. Each failed step
 * up to the rename throws with the errno it left.
 */
#include "store/DurableFile.h"

#include "security/Random.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace zibo::store {

namespace {

// Closes the descriptor and removes the temporary file unless the write went through.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }
  // close() reports write-back errors that write() did not, so its result counts.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool kept_ = false;
};

// write() may take fewer bytes than offered: with 10 bytes and a return of 4, the loop goes round
// again with the remaining 6. Empty data succeeds without a call.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const auto written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself durable.
void syncFolder(const std::filesystem::path& folder) {
  // A bare file name such as "a.txt" has an empty parent path, which stands for the current
  // folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileWriteError::FileWriteError(const std::filesystem::path& path, const std::string& step, int error)
    : std::runtime_error("could not " + step + " " + path.string() + ": " + std::strerror(error)), error_(error) {}

bool FileWriteError::diskFull() const { return error_ == ENOSPC || error_ == EDQUOT; }

void writeFileDurably(const std::filesystem::path& target, std::string_view data) {
  const auto folder = target.parent_path();
  // The temporary name shares the target's folder because rename() cannot cross file systems.
  TemporaryFile temp(folder / ("." + target.filename().string() + "." + security::randomToken(6) + ".tmp"));
  if (temp.fd() < 0) throw FileWriteError(temp.path(), "create", errno);
  if (!writeAll(temp.fd(), data)) throw FileWriteError(temp.path(), "write", errno);
  // Syncing must precede the rename, or a crash could leave the target's name on incomplete data.
  if (::fsync(temp.fd()) != 0) throw FileWriteError(temp.path(), "sync", errno);
  if (!temp.close()) throw FileWriteError(temp.path(), "close", errno);
  if (::rename(temp.path().c_str(), target.c_str()) != 0) throw FileWriteError(target, "rename into", errno);
  temp.keep();
  syncFolder(folder);
}

IncomingFile::IncomingFile(const std::filesystem::path& holdingFolder)
    : path_(holdingFolder / (security::randomToken(12) + ".part")) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd_ < 0) throw FileWriteError(path_, "create", errno);
}

IncomingFile::~IncomingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!moved_) ::unlink(path_.c_str());
}

void IncomingFile::append(std::string_view bytes) {
  if (fd_ < 0 || !writeAll(fd_, bytes)) throw FileWriteError(path_, "write", fd_ < 0 ? EBADF : errno);
  size_ += bytes.size();
}

void IncomingFile::moveTo(const std::filesystem::path& target) {
  if (fd_ < 0) throw FileWriteError(path_, "sync", EBADF);
  if (::fsync(fd_) != 0) throw FileWriteError(path_, "sync", errno);
  const int fd = fd_;
  // Cleared before close() is checked, so the destructor cannot close the same descriptor number
  // twice; a later append or moveTo then fails with EBADF.
  fd_ = -1;
  if (::close(fd) != 0) throw FileWriteError(path_, "close", errno);
  if (::rename(path_.c_str(), target.c_str()) != 0) throw FileWriteError(target, "rename into", errno);
  moved_ = true;
  syncFolder(target.parent_path());
}

}  // namespace zibo::store
