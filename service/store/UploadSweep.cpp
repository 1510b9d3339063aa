#include "store/UploadSweep.h"

#include <string>
#include <system_error>
#include <unordered_set>

namespace zibo::store {

namespace {

// Every stored path a record names: message and scheduled-message files (forwards name the
// files of the message they copy), and the people's, enterprises' and channels' photos.
std::unordered_set<std::string> namedPaths(Database& db) {
  std::unordered_set<std::string> named;
  SQLite::Statement query(db.sql(),
                          "SELECT path FROM chat_message_files "
                          "UNION SELECT path FROM chat_scheduled_message_files "
                          "UNION SELECT profile_photo_path FROM users WHERE profile_photo_path <> '' "
                          "UNION SELECT photo FROM enterprises WHERE photo <> '' "
                          "UNION SELECT photo FROM chats WHERE photo <> ''");
  while (query.executeStep()) named.insert(query.getColumn(0).getString());
  return named;
}

}  // namespace

std::size_t removeUnnamedUploads(Database& db, const Uploads& uploads, std::filesystem::file_time_type startedAt) {
  const auto named = namedPaths(db);
  std::size_t removed = 0;
  for (const auto folder : kSweptUploadFolders) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(uploads.root() / folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code fileError;
      if (!it->is_regular_file(fileError) || it->is_symlink(fileError)) continue;
      if (named.contains(std::string(folder) + "/" + it->path().filename().string())) continue;
      // Anything written since the start belongs to this run, whatever its row will be.
      const auto written = it->last_write_time(fileError);
      if (fileError || written >= startedAt) continue;
      if (std::filesystem::remove(it->path(), fileError)) ++removed;
    }
  }
  return removed;
}

}  // namespace zibo::store
