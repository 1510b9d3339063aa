/*
 * Tells images and sounds by their leading bytes, maps extensions to content types and keeps
 * uploads under one root. save and adopt name a file with a fresh UUID and hand back a relative
 * path; callers keep that path and pass it to resolve or remove later. resolve is where such a
 * text becomes a real path again, and remove goes through it too.
 */
#include "store/Uploads.h"

#include "security/Random.h"

namespace zibo::store {

std::optional<std::string> imageExtension(std::string_view d) {
  if (d.size() >= 8 && d.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "png";
  if (d.size() >= 3 && d.substr(0, 3) == "\xFF\xD8\xFF") return "jpg";
  if (d.size() >= 6 && (d.substr(0, 6) == "GIF87a" || d.substr(0, 6) == "GIF89a")) return "gif";
  // RIFF is a container that WAV uses as well, so the form name at offset 8 decides; the four size
  // bytes between are skipped.
  if (d.size() >= 12 && d.substr(0, 4) == "RIFF" && d.substr(8, 4) == "WEBP") return "webp";
  return std::nullopt;
}

std::optional<AudioKind> audioKind(std::string_view d) {
  // The length is tested first because substr throws when the offset lies past the end; short
  // input simply does not match.
  auto at = [&](std::size_t offset, std::string_view bytes) { return d.size() >= offset + bytes.size() && d.substr(offset, bytes.size()) == bytes; };
  if (at(0, "\x1A\x45\xDF\xA3")) {
    // An EBML header names its document type near the start: "webm" or "matroska".
    if (d.find("matroska") != std::string_view::npos) return AudioKind{"mka", "audio/x-matroska"};
    // A header that does not name matroska within the given bytes counts as WebM.
    return AudioKind{"webm", "audio/webm"};
  }
  if (at(0, "OggS")) return AudioKind{"ogg", "audio/ogg"};
  if (at(4, "ftyp")) return AudioKind{"m4a", "audio/mp4"};
  if (at(0, "RIFF") && at(8, "WAVE")) return AudioKind{"wav", "audio/wav"};
  if (at(0, "ID3")) return AudioKind{"mp3", "audio/mpeg"};
  // An MPEG audio frame: eleven sync bits, then a known version and layer I, II or III.
  if (d.size() >= 2 && static_cast<unsigned char>(d[0]) == 0xFF) {
    const auto b = static_cast<unsigned char>(d[1]);
    // For FF FB, 0xFB has its top three bits set, version bits 0x18 and layer bits 0x02, so it is
    // MP3. FF F1 has layer bits 00 and is refused.
    const bool sync = (b & 0xE0) == 0xE0;
    const bool version = (b & 0x18) != 0x08;
    const bool layer = (b & 0x06) != 0x00;
    if (sync && version && layer) return AudioKind{"mp3", "audio/mpeg"};
  }
  return std::nullopt;
}

std::string contentTypeForExtension(std::string_view extension) {
  if (extension == "png") return "image/png";
  if (extension == "jpg") return "image/jpeg";
  if (extension == "gif") return "image/gif";
  if (extension == "webp") return "image/webp";
  // Audio and video play in the page; nothing served here runs script (no HTML, no SVG).
  if (extension == "jpeg") return "image/jpeg";
  if (extension == "mp4" || extension == "m4v") return "video/mp4";
  if (extension == "mov") return "video/quicktime";
  // The extension cannot tell sound from video, so this differs from the audio/webm that audioKind
  // reports.
  if (extension == "webm") return "video/webm";
  if (extension == "ogg" || extension == "oga" || extension == "opus") return "audio/ogg";
  if (extension == "mp3") return "audio/mpeg";
  if (extension == "m4a") return "audio/mp4";
  if (extension == "mka") return "audio/x-matroska";
  if (extension == "wav") return "audio/wav";
  // Matching is case-sensitive, so "PNG" ends here too.
  return "application/octet-stream";
}

// incoming_ is built from root_, so root_ must stay declared first in the class.
Uploads::Uploads(std::filesystem::path root) : root_(std::move(root)), incoming_(root_ / ".incoming") {
  std::filesystem::create_directories(root_);
  std::error_code ignored;
  // Clearing leftovers is best effort, whereas failing to create the folder throws.
  std::filesystem::remove_all(incoming_, ignored);
  std::filesystem::create_directories(incoming_);
}

std::string Uploads::save(const std::string& folder, const std::string& extension, std::string_view data) {
  std::filesystem::create_directories(root_ / folder);
  // resolve will find the file again only if folder and extension keep to its plain characters.
  const auto relative = folder + "/" + security::randomUuidV4() + "." + extension;
  writeFileDurably(root_ / relative, data);
  return relative;
}

std::string Uploads::adopt(const std::string& folder, const std::string& extension, IncomingFile& file) {
  std::filesystem::create_directories(root_ / folder);
  const auto relative = folder + "/" + security::randomUuidV4() + "." + extension;
  file.moveTo(root_ / relative);
  return relative;
}

void Uploads::remove(const std::string& relativePath) {
  // A malformed path or a missing file makes this a no-op, so removing twice is harmless.
  if (auto path = resolve(relativePath)) {
    std::error_code ignored;
    std::filesystem::remove(*path, ignored);
  }
}

std::optional<std::filesystem::path> Uploads::resolve(std::string_view relativePath) const {
  if (relativePath.empty() || relativePath.size() > 255) return std::nullopt;
  std::filesystem::path out = root_;
  std::size_t start = 0;
  // The <= lets a trailing slash yield one last empty segment: "a/" is refused rather than read as
  // "a".
  while (start <= relativePath.size()) {
    auto slash = relativePath.find('/', start);
    auto segment = relativePath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Refusing a leading dot rules out "..", and also keeps .incoming out of reach; an empty
    // segment covers "/a" and "a//b".
    if (segment.empty() || segment.front() == '.') return std::nullopt;
    for (char c : segment) {
      bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                   c == '_' || c == '-';
      if (!plain) return std::nullopt;
    }
    out /= std::string(segment);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(out, ec)) return std::nullopt;
  return out;
}

}  // namespace zibo::store
