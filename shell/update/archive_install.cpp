#include "update/archive_install.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "update/update_error.h"

namespace app_lib::update {
namespace fs = std::filesystem;
namespace {

struct ReadArchive {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteArchive {
  void operator()(archive* a) const { archive_write_free(a); }
};

// The entry's path relative to the archive's top, or empty for the top itself. Throws for
// paths that leave the top.
fs::path relative_entry_path(std::string_view name) {
  if (name.starts_with('/')) throw UpdateError("the update archive has an absolute path: " + std::string(name));
  fs::path relative;
  for (const auto& part : fs::path(name)) {
    if (part == "..") throw UpdateError("the update archive has a path outside its folder: " + std::string(name));
    if (part.empty() || part == ".") continue;
    relative /= part;
  }
  return relative;
}

// Whether following `path` (relative to `top`, walked from the folder `from`) stays inside `top`,
// following the links already in the tree on the way, as the system will once the release is
// installed. Names that do not exist yet are taken as they stand.
bool stays_inside(const fs::path& top, const fs::path& from, const fs::path& path) {
  constexpr int kMaxLinks = 40;  // as the system's own limit on links in one path
  if (path.is_absolute()) return false;
  std::vector<fs::path> current(from.begin(), from.end());
  std::vector<fs::path> pending(path.begin(), path.end());
  std::reverse(pending.begin(), pending.end());  // walked from the back
  int links = 0;
  while (!pending.empty()) {
    const auto part = pending.back();
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (current.empty()) return false;
      current.pop_back();
      continue;
    }
    fs::path here = top;
    for (const auto& step : current) here /= step;
    here /= part;
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(here, error))) {
      current.push_back(part);
      continue;
    }
    if (++links > kMaxLinks) return false;
    const auto target = fs::read_symlink(here, error);
    if (error || target.empty() || target.is_absolute()) return false;
    // The link's target replaces it, read from the folder that holds the link.
    std::vector<fs::path> parts(target.begin(), target.end());
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
  }
  return true;
}

void refuse_link(const fs::path& link, std::string_view target) {
  throw UpdateError("the update archive has a link pointing outside its folder: " + link.string() + " -> " +
                    std::string(target));
}

// A link's target, read from the link's folder through the links extracted so far, must stay
// inside the top.
void check_link_target(const fs::path& top, const fs::path& link, std::string_view target) {
  if (target.empty() || !stays_inside(top, link.parent_path(), fs::path(target))) refuse_link(link, target);
}

// A later link can change where an earlier one leads ("L -> ." after "esc -> L/.."), so once the
// whole tree is there every link is followed again.
void check_every_link(const fs::path& top) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(top, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_symlink()) continue;
    const auto link = it->path().lexically_relative(top);
    const auto target = fs::read_symlink(it->path(), error);
    if (error) break;
    check_link_target(top, link, target.string());
  }
  if (error) throw UpdateError("could not check the unpacked update: " + error.message());
}

std::string archive_text(archive* a) {
  const char* text = archive_error_string(a);
  return text ? text : "unknown archive error";
}

void copy_data(archive* in, archive* out) {
  const void* block;
  std::size_t size;
  la_int64_t offset;
  while (true) {
    const int status = archive_read_data_block(in, &block, &size, &offset);
    if (status == ARCHIVE_EOF) return;
    if (status != ARCHIVE_OK) throw UpdateError("the update archive is damaged: " + archive_text(in));
    if (archive_write_data_block(out, block, size, offset) != ARCHIVE_OK) {
      throw UpdateError("could not write the update: " + archive_text(out));
    }
  }
}

std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

void unpack_archive(std::span<const std::uint8_t> bytes, const fs::path& destination) {
  std::unique_ptr<archive, ReadArchive> in(archive_read_new());
  archive_read_support_filter_gzip(in.get());
  archive_read_support_format_tar(in.get());
  if (archive_read_open_memory(in.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    throw UpdateError("the update is not a gzip-compressed tar archive: " + archive_text(in.get()));
  }
  std::unique_ptr<archive, WriteArchive> out(archive_write_disk_new());
  // libarchive's own guards as a second line: no "..", and no writing through links.
  archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

  archive_entry* entry;
  while (true) {
    const int status = archive_read_next_header(in.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK) throw UpdateError("the update archive is damaged: " + archive_text(in.get()));

    const char* raw_name = archive_entry_pathname(entry);
    const auto relative = relative_entry_path(raw_name ? raw_name : "");
    if (relative.empty()) continue;  // the top folder itself

    const auto type = archive_entry_filetype(entry);
    if (const char* hardlink = archive_entry_hardlink(entry)) {
      const auto target = relative_entry_path(hardlink);
      if (target.empty()) throw UpdateError("the update archive has a link to its top folder: " + relative.string());
      // The name it links to must not lead out through a link either.
      if (!stays_inside(destination, {}, target)) refuse_link(relative, hardlink);
      archive_entry_set_hardlink(entry, (destination / target).c_str());
    } else if (type == AE_IFLNK) {
      const char* target = archive_entry_symlink(entry);
      check_link_target(destination, relative, target ? target : "");
    } else if (type != AE_IFREG && type != AE_IFDIR) {
      throw UpdateError("the update archive has an entry that is not a file, folder or link: " + relative.string());
    }
    archive_entry_set_pathname(entry, (destination / relative).c_str());
    // Never set-user-id, set-group-id or sticky bits from a download.
    archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);

    if (archive_write_header(out.get(), entry) != ARCHIVE_OK) {
      throw UpdateError("could not unpack " + relative.string() + ": " + archive_text(out.get()));
    }
    if (archive_entry_size(entry) > 0) copy_data(in.get(), out.get());
    if (archive_write_finish_entry(out.get()) != ARCHIVE_OK) {
      throw UpdateError("could not unpack " + relative.string() + ": " + archive_text(out.get()));
    }
  }
  if (archive_write_close(out.get()) != ARCHIVE_OK) throw UpdateError("could not unpack the update: " + archive_text(out.get()));
  check_every_link(destination);
}

void install_archive(std::span<const std::uint8_t> archive_bytes, const fs::path& install_folder,
                     std::string_view executable_name) {
  std::error_code error;
  const auto target = fs::canonical(install_folder, error);
  if (error) throw UpdateError("the installed app's folder cannot be found: " + install_folder.string());
  // A development build runs from the build tree, which must never be swapped away.
  if (fs::exists(target / "CMakeFiles") || fs::exists(target / "CMakeCache.txt")) {
    throw UpdateError("the running app is a development build, not an installed copy: " + target.string());
  }

  // The new folder sits beside the installed one, on the same file system, so the swap is a rename.
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    throw UpdateError("could not create a folder for the update beside " + target.string() + ": " + error_text(errno));
  }
  const fs::path staging(pattern);
  try {
    unpack_archive(archive_bytes, staging);
    const auto executable = staging / executable_name;
    if (!fs::is_regular_file(fs::symlink_status(executable)) || access(executable.c_str(), X_OK) != 0) {
      throw UpdateError("the update archive has no executable `" + std::string(executable_name) + "` at its top");
    }
    struct stat installed {};
    if (stat(target.c_str(), &installed) == 0) chmod(staging.c_str(), installed.st_mode & 07777);

    if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
      if (errno != EINVAL && errno != ENOSYS) throw UpdateError("Failed to move the new app into place");
      // File systems without an exchanging rename: move the old folder aside, then the new in.
      const auto aside = fs::path(staging.string() + ".old");
      if (rename(target.c_str(), aside.c_str()) != 0) throw UpdateError("Failed to move the new app into place");
      if (rename(staging.c_str(), target.c_str()) != 0) {
        rename(aside.c_str(), target.c_str());
        throw UpdateError("Failed to move the new app into place");
      }
      fs::remove_all(aside, error);
      return;
    }
  } catch (...) {
    fs::remove_all(staging, error);
    throw;
  }
  // The staging name now holds the previous version.
  fs::remove_all(staging, error);
}

}  // namespace app_lib::update
