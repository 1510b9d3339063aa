/*
 * Converts a list of TarEntry values into archive bytes with libarchive's writer. Paths, link
 * targets and modes go in as given, which is what lets a test describe an entry an extractor
 * should refuse. Entries are written in list order, and nothing touches the disk.
 */
#pragma once
// Builds gzip-compressed tar archives in memory, including the hostile entries a test needs.
#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Callers fill this by position, as in {Kind::File, "app", "app 1.0.9", 0755}, so the order of the
// members matters.
struct TarEntry {
  enum class Kind { File, Folder, Symlink, Hardlink, Fifo } kind = Kind::File;
  std::string path;
  std::string content_or_target;  // file content, or the link's target
  int mode = 0644;
};

inline std::vector<std::uint8_t> make_tar_gz(const std::vector<TarEntry>& entries) {
  // The memory writer fills a buffer of fixed size and does not grow it: 1 << 22 is 4 MiB for the
  // whole compressed archive.
  std::vector<std::uint8_t> out(1 << 22);
  std::size_t used = 0;
  std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
  archive_write_add_filter_gzip(writer.get());
  archive_write_set_format_pax_restricted(writer.get());
  archive_write_open_memory(writer.get(), out.data(), out.size(), &used);
  for (const auto& item : entries) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entry.get(), item.path.c_str());
    archive_entry_set_perm(entry.get(), static_cast<mode_t>(item.mode));
    switch (item.kind) {
      case TarEntry::Kind::File:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // The tar header carries the size, so it has to be known before the header is written.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.content_or_target.size()));
        break;
      case TarEntry::Kind::Folder:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      case TarEntry::Kind::Symlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), item.content_or_target.c_str());
        break;
      case TarEntry::Kind::Hardlink:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_hardlink(entry.get(), item.content_or_target.c_str());
        break;
      case TarEntry::Kind::Fifo:
        archive_entry_set_filetype(entry.get(), AE_IFIFO);
        break;
    }
    archive_write_header(writer.get(), entry.get());
    if (item.kind == TarEntry::Kind::File) {
      archive_write_data(writer.get(), item.content_or_target.data(), item.content_or_target.size());
    }
  }
  // Closing flushes the remaining compressed data and the end of the archive, so used is final
  // only after this.
  archive_write_close(writer.get());
  out.resize(used);
  return out;
}
