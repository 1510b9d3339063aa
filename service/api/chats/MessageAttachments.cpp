#include "api/chats/MessageAttachments.h"

#include "http/ApiError.h"
#include "http/Input.h"

#include <algorithm>
#include <cctype>

namespace zibo::api {

using http::ApiError;

namespace {

constexpr std::size_t kMaxNameBytes = 200;
constexpr std::int64_t kMaxAudioSeconds = 24 * 3600;

// Cuts at `limit` bytes without splitting a UTF-8 sequence.
std::string cutUtf8(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

std::string megabytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)); }

}  // namespace

std::string cleanFileName(const std::string& raw) {
  std::string name = raw;
  if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  name.erase(std::remove_if(name.begin(), name.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
             name.end());
  if (!http::isValidUtf8(name)) name.clear();
  name = cutUtf8(name, kMaxNameBytes);
  while (!name.empty() && (name.front() == ' ' || name.front() == '.')) name.erase(name.begin());
  return name.empty() ? "arquivo" : name;
}

std::string storedExtension(const std::string& name) {
  auto dot = name.find_last_of('.');
  if (dot == std::string::npos || dot + 1 == name.size()) return "bin";
  std::string extension = name.substr(dot + 1);
  if (extension.size() > 10) return "bin";
  for (auto& c : extension) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return "bin";
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return extension;
}

std::string cleanMimeType(const std::string& raw) {
  std::string type = raw.substr(0, raw.find(';'));
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
  const auto slash = type.find('/');
  const bool plain = type.size() <= 100 && slash != std::string::npos && slash > 0 && slash + 1 < type.size() &&
                     std::all_of(type.begin(), type.end(), [](unsigned char c) {
                       return std::isalnum(c) || c == '/' || c == '.' || c == '+' || c == '-';
                     }) &&
                     type.find('/', slash + 1) == std::string::npos;
  return plain ? type : "application/octet-stream";
}

StoredAttachments::~StoredAttachments() {
  if (kept_) return;
  for (const auto& file : files_) uploads_.remove(file.path);
}

void StoredAttachments::storeFrom(const http::ApiRequest& request) {
  std::vector<const http::FormFile*> medias;
  const http::FormFile* audio = nullptr;
  for (const auto& file : request.files) {
    if (file.field == "content[medias][]" || file.field == "content[medias]") medias.push_back(&file);
    else if (file.field == "content[audio]") {
      if (audio) throw ApiError::invalidField("content.audio", "Envie um único áudio por mensagem.");
      audio = &file;
    }
  }
  if (medias.size() > kMaxAttachments)
    throw ApiError::invalidField("content.medias", "O limite é de " + std::to_string(kMaxAttachments) + " arquivos por mensagem.");
  auto checkSize = [](const http::FormFile& file) {
    if (file.data.size() > kMaxAttachmentBytes)
      throw ApiError(413, cleanFileName(file.filename) + " excede o limite de " + megabytes(kMaxAttachmentBytes) + "MB");
  };
  for (const auto* file : medias) checkSize(*file);
  std::optional<std::int64_t> duration;
  if (audio) {
    checkSize(*audio);
    duration = 1;
    if (auto it = request.body.find("content[audio_duration]"); it != request.body.end()) {
      auto seconds = it->is_string() ? http::parsePositiveId(it->get<std::string>()) : std::nullopt;
      if (!seconds || *seconds > kMaxAudioSeconds)
        throw ApiError::invalidField("content.audio_duration", "A duração do áudio é inválida.");
      duration = *seconds;
    }
  }

  auto store = [&](const http::FormFile& file, const char* role, std::optional<std::int64_t> seconds) {
    const auto name = cleanFileName(file.filename);
    store::NewMessageFile saved;
    saved.role = role;
    saved.name = name;
    saved.mimeType = cleanMimeType(file.contentType);
    saved.size = static_cast<std::int64_t>(file.data.size());
    saved.durationSeconds = seconds;
    saved.path = uploads_.save("chat-files", storedExtension(name), file.data);
    files_.push_back(std::move(saved));
  };
  for (const auto* file : medias) store(*file, "media", std::nullopt);
  if (audio) store(*audio, "audio", duration);
}

}  // namespace zibo::api
