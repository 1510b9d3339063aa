#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app_lib::persistence {

// The whole file, or empty when it does not exist or cannot be read.
std::optional<std::string> read_text_file(const std::filesystem::path& path);

// Writes through a temporary file and a rename, so a crash mid-write never leaves a torn file.
// Creates missing folders. Throws std::filesystem::filesystem_error or std::runtime_error.
void write_file_atomically(const std::filesystem::path& path, std::string_view content);

}  // namespace app_lib::persistence
