#pragma once
// Installing a downloaded release on Linux. The archive is a gzip-compressed tar of the app's
// install folder: its entries are relative to that folder, with the executable at the top
// ("app", or "./app"), plus whatever else the folder holds. It is unpacked into a new folder
// beside the installed one, which is then swapped into place by one rename; the old folder is
// removed afterwards. A failure at any step leaves the installed app as it was.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace app_lib::update {

// Unpacks `archive` into the existing, empty folder `destination`. Entries that would land
// outside it ("..", absolute paths, links pointing outside, writes through links) and entries
// other than files, folders and links fail the whole unpack with UpdateError.
void unpack_archive(std::span<const std::uint8_t> archive, const std::filesystem::path& destination);

// Replaces `install_folder` with the archive's content, which must hold `executable_name` at
// its top. Throws UpdateError; the folder is untouched unless the swap succeeded.
void install_archive(std::span<const std::uint8_t> archive, const std::filesystem::path& install_folder,
                     std::string_view executable_name);

}  // namespace app_lib::update
