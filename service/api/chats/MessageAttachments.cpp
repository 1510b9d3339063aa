/*
 * Takes the files of a message from the form to storage in two steps: check() validates them and
 * prepares their records, then store() writes the bytes on a worker and fills in the paths.
 * files_, received_ and extensions_ run in parallel, one entry per file at the same index.
 * received_ points into the request, which must live until store() is done. Unless kept_ is set,
 * the destructor removes what was stored, so an abandoned message leaves no files behind. The
 * clean functions bring names and types sent by the client to a limited form.
 */
#include "api/chats/MessageAttachments.h"

#include "http/ApiError.h"
#include "http/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace zibo::api {

using http::ApiError;

namespace {

constexpr std::size_t kMaxNameBytes = 200;
// Inclusive, in seconds: 86400 passes and 86401 is refused.
constexpr std::int64_t kMaxAudioSeconds = 24 * 3600;

// Cuts at `limit` bytes without splitting a UTF-8 sequence.
std::string cutUtf8(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte dropped; while it is a continuation byte the cut moves back. With
  // a limit of 200 and an "é" in bytes 199 and 200, end becomes 199 and the whole "é" goes.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

std::string megabytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)); }

// What a shown name must not carry, because it is invisible or changes how the rest is drawn:
// controls (C0, DEL, C1), line and paragraph separators, and every format character (Unicode
// category Cf), among them the bidirectional embeddings, overrides and isolates that make
// "fatura\u202Egnp.exe" show as "faturaexe.png".
struct CodePointRange {
  char32_t first;
  char32_t last;
};
// Both ends of a range are included. isHidden scans the whole table, so the order of entries does
// not matter.
constexpr CodePointRange kHiddenCharacters[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

bool isHidden(char32_t c) {
  return std::any_of(std::begin(kHiddenCharacters), std::end(kHiddenCharacters),
                     [c](const CodePointRange& range) { return c >= range.first && c <= range.last; });
}

// `text` must be valid UTF-8; every character that isHidden is left out.
std::string withoutHiddenCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length, and the bytes after it are read without a bounds check,
    // hence the need for valid input.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For "é", C3 A9, the length is 2 and C3 &
    // 1F is 3; the loop then makes (3 << 6) | 29 = E9, in hexadecimal.
    char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    if (!isHidden(c)) out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace

// The order matters: the path goes first, and hidden characters go before the leading dots and
// spaces, or one in front would shield them. "docs/..nota.pdf" becomes "nota.pdf". A name that is
// not valid UTF-8, or has nothing left, becomes "arquivo".
std::string cleanFileName(const std::string& raw) {
  std::string name = raw;
  if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  name = http::isValidUtf8(name) ? withoutHiddenCharacters(name) : std::string();
  name = cutUtf8(name, kMaxNameBytes);
  while (!name.empty() && (name.front() == ' ' || name.front() == '.')) name.erase(name.begin());
  return name.empty() ? "arquivo" : name;
}

// "foto.PNG" gives "png". No dot, nothing after the last dot, more than 10 characters or one that
// is not a letter or digit gives "bin", so the result can go straight into a stored file name.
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

// Parameters after the semicolon are dropped and case is folded: "Audio/WebM; codecs=opus" becomes
// "audio/webm". What remains needs exactly one slash with text on both sides and no more than 100
// characters, else the generic binary type is used.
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

// A missing, null or empty duration counts as 1 second. Others are rounded, with 1 as the least:
// 0.3 gives 1, 2.5 gives 3 and the string "12.4" gives 12.
std::int64_t audioDurationOf(const nlohmann::json& body, const std::string& field) {
  auto it = body.find(field);
  if (it == body.end() || it->is_null()) return 1;
  double seconds = 0;
  if (it->is_number()) {
    seconds = it->get<double>();
  } else if (it->is_string()) {
    const auto& text = it->get_ref<const std::string&>();
    if (text.empty()) return 1;
    // Digits with an optional fraction: no sign, no exponent, nothing around them.
    const auto dot = text.find('.');
    // At most 12 digits on each side of the dot, which keeps the number well within what stod can
    // convert.
    const auto digits = [](std::string_view part) {
      return !part.empty() && part.size() <= 12 &&
             std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const bool plain = dot == std::string::npos ? digits(text)
                                                : digits(std::string_view(text).substr(0, dot)) &&
                                                      digits(std::string_view(text).substr(dot + 1));
    if (!plain) throw ApiError::invalidField(field, "A duração do áudio é inválida.");
    seconds = std::stod(text);
  } else {
    throw ApiError::invalidField(field, "A duração do áudio é inválida.");
  }
  // The range is checked before llround, whose result is unspecified for a value that does not
  // fit.
  if (!std::isfinite(seconds) || seconds < 0 || seconds > static_cast<double>(kMaxAudioSeconds))
    throw ApiError::invalidField(field, "A duração do áudio é inválida.");
  return std::max<std::int64_t>(1, std::llround(seconds));
}

// Entries whose path is still empty were checked but never stored, so there is nothing to remove
// for them.
StoredAttachments::~StoredAttachments() {
  if (kept_) return;
  for (const auto& file : files_)
    if (!file.path.empty()) uploads_.remove(file.path);
}

// The number and sizes of the media are checked before the first record is added. A later failure
// on the audio leaves records without paths, which the destructor skips.
void StoredAttachments::check(const http::ApiRequest& request, const AttachmentFields& fields) {
  std::vector<const http::FormFile*> medias;
  const http::FormFile* audio = nullptr;
  // Both "name" and "name[]" are accepted for the media field, as forms send repeated files either
  // way.
  const std::string repeated = std::string(fields.medias) + "[]";
  for (const auto& file : request.files) {
    if (!fields.medias.empty() && (file.field == repeated || file.field == fields.medias)) {
      medias.push_back(&file);
    } else if (file.field == fields.audio) {
      if (audio) throw ApiError::invalidField("content.audio", "Envie um único áudio por mensagem.");
      audio = &file;
    }
  }
  if (!audio && fields.audioRequired)
    throw ApiError::invalidField(std::string(fields.audio), "Envie o áudio no campo " + std::string(fields.audio) + ".");
  if (medias.size() > kMaxAttachments)
    throw ApiError::invalidField("content.medias", "O limite é de " + std::to_string(kMaxAttachments) + " arquivos por mensagem.");
  auto checkSize = [](const http::FormFile& file) {
    // A file without content gets the same 413 as one over the limit, so later steps can count on
    // content being there.
    if (file.size > kMaxAttachmentBytes || !file.content)
      throw ApiError(413, cleanFileName(file.filename) + " excede o limite de " + megabytes(kMaxAttachmentBytes) + "MB");
  };
  for (const auto* file : medias) checkSize(*file);

  auto add = [&](const http::FormFile& file, const char* role, std::string name, std::string mimeType,
                 std::string extension, std::optional<std::int64_t> seconds) {
    store::NewMessageFile saved;
    saved.role = role;
    saved.name = std::move(name);
    saved.mimeType = std::move(mimeType);
    saved.size = static_cast<std::int64_t>(file.size);
    saved.durationSeconds = seconds;
    files_.push_back(std::move(saved));
    received_.push_back(&file);
    extensions_.push_back(std::move(extension));
  };
  for (const auto* file : medias) {
    auto name = cleanFileName(file->filename);
    auto extension = storedExtension(name);
    add(*file, "media", std::move(name), cleanMimeType(file->contentType), std::move(extension), std::nullopt);
  }
  if (audio) {
    checkSize(*audio);
    // The format is recognised from the clip's first bytes; the type the client declared is not
    // used for audio.
    auto kind = store::audioKind(audio->head);
    if (!kind)
      throw ApiError::invalidField("content.audio",
                                   "O áudio enviado não está em um formato reconhecido (WebM, Ogg, MP4, MP3 ou WAV).");
    const auto seconds = audioDurationOf(request.body, std::string(fields.audioDuration));
    // The name follows what the clip really is, so that a download opens with the right player.
    auto name = cleanFileName(audio->filename);
    // Only the last extension is replaced: "voz.nota.mp3" keeps "voz.nota" and gains the
    // recognised one.
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    add(*audio, "audio", name + "." + kind->extension, kind->mimeType, kind->extension, seconds);
  }
}

boost::asio::awaitable<void> StoredAttachments::store(runtime::WorkerPool& workers) {
  if (files_.empty()) co_return;
  // The job gets its own copies of the pointers and extensions, so the worker does not read this
  // object's vectors from another thread. Only the upload store is shared, by reference.
  auto moving = [&uploads = uploads_, received = received_, extensions = extensions_]() {
    std::vector<std::string> paths;
    try {
      for (std::size_t i = 0; i < received.size(); ++i)
        paths.push_back(uploads.adopt("chat-files", extensions[i], received[i]->bytes()));
    } catch (...) {
      // These paths are not in files_ yet, so the destructor would not know them. Removing them
      // here makes storing all or nothing.
      for (const auto& path : paths) uploads.remove(path);
      throw;
    }
    return paths;
  };
  auto paths = co_await workers.run(moving);
  // Paths come back in the order of received_, which is also the order of files_. They are filled
  // in only after the worker has finished.
  for (std::size_t i = 0; i < paths.size(); ++i) files_[i].path = std::move(paths[i]);
}

}  // namespace zibo::api
