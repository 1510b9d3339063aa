/*
 * Formats log messages as single lines and appends them to a size-limited file. write drops levels
 * below the minimum, builds the line at once and hands the append to the executor. Line breaks and
 * other ASCII control characters in target and message are escaped, so neither can start a line of
 * its own, and both are cut to a byte limit.
 */
#include "persistence/shell_log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <system_error>

namespace app_lib::persistence {
namespace fs = std::filesystem;

std::optional<LogLevel> log_level_from_page(long long level) {
  // Checked before the cast, so 0 or 6 gives nullopt and not a LogLevel without a name.
  if (level < 1 || level > 5) return std::nullopt;
  return static_cast<LogLevel>(level);
}

std::string_view log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Trace: return "TRACE";
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warn: return "WARN";
    case LogLevel::Error: return "ERROR";
  }
  return "INFO";
}

namespace {

// Bytes of the UTF-8 character at the start of `text`; 1 for a byte that starts none, so a
// broken sequence never swallows the byte after it (which may be a line break).
std::size_t character_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  // Continuation bytes, 0xC0, 0xC1 and 0xF5 upwards match no range and keep length 1.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    // Continuation bytes have the form 10xxxxxx: 0xC3 0xA9 counts as 2, but 0xC3 0x0A as 1, and
    // the caller then escapes the line break on its next round.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

std::string log_safe_text(std::string_view text, std::size_t max_bytes) {
  static constexpr std::string_view kEllipsis = "…";
  std::string out;
  out.reserve(std::min(text.size(), max_bytes));
  std::size_t cut = 0;  // the last length that leaves room for the ellipsis
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    std::string piece;
    if (byte == '\n') {
      piece = "\\n";
    } else if (byte == '\r') {
      piece = "\\r";
    } else if (byte == '\t') {
      piece = "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      piece = escaped;
    } else {
      length = character_length(text.substr(at));
      piece = text.substr(at, length);
    }
    // The ellipsis takes 3 bytes in UTF-8. With max_bytes 5, "abcdef" fits up to "abcde", then "f"
    // overflows: out goes back to cut, 2, and becomes "ab…", 5 bytes. Pieces are added whole, so
    // neither an escape nor a character is split.
    if (out.size() + piece.size() > max_bytes) {
      out.resize(cut);
      return out += kEllipsis;
    }
    out += piece;
    at += length;
    if (out.size() + kEllipsis.size() <= max_bytes) cut = out.size();
  }
  return out;
}

std::string format_log_line(std::chrono::system_clock::time_point when, std::string_view target,
                            LogLevel level, std::string_view message) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "[%Y-%m-%d][%H:%M:%S]", &utc);

  std::string line(stamp);
  line += '[';
  line += log_safe_text(target, kMaxLogTargetBytes);
  line += "][";
  line += log_level_name(level);
  line += "] ";
  line += log_safe_text(message, kMaxLogMessageBytes);
  line += '\n';
  return line;
}

LogFile::LogFile(fs::path path, std::size_t max_bytes) : path_(std::move(path)), max_bytes_(max_bytes) {}

void LogFile::append(const std::string& line) {
  std::error_code error;
  const auto size = fs::file_size(path_, error);
  // A missing file sets error and is created by the append. A line that fits exactly is still
  // appended; one byte more discards the old content and starts again with this line.
  const bool would_overflow = !error && size + line.size() > max_bytes_;
  std::ofstream out(path_, would_overflow ? std::ios::binary | std::ios::trunc
                                          : std::ios::binary | std::ios::app);
  out << line;
}

ShellLog::ShellLog(const fs::path& folder, std::string_view product_name, std::size_t max_bytes,
                   Executor io)
    : io_(std::move(io)), file_(folder / (std::string(product_name) + ".log"), max_bytes) {
  fs::create_directories(folder);
}

void ShellLog::write(LogLevel level, std::string_view target, std::string_view message) {
  if (level < kMinimumLevel) return;
  // The line is built before the task is handed over, so it carries the time of the call and the
  // caller's views are not needed later. The task captures this, so the log must outlive it.
  io_([this, line = format_log_line(std::chrono::system_clock::now(), target, level, message)] {
    std::lock_guard lock(mutex_);
    file_.append(line);
  });
}

}  // namespace app_lib::persistence
