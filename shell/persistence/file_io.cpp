/*
 * Reads whole files into strings, and replaces files by writing a sibling with ".tmp" added to its
 * name and renaming it over the target.
 */
#include "persistence/file_io.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace app_lib::persistence {
namespace fs = std::filesystem;

std::optional<std::string> read_text_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return content;
}

void write_file_atomically(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  fs::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Flushed before the check, so a write error held back by buffering throws here and the old
    // file stays in place.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, path);
}

}  // namespace app_lib::persistence
