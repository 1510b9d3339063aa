#include "persistence/shell_log.h"

#include <ctime>
#include <fstream>
#include <optional>
#include <system_error>

namespace app_lib::persistence {
namespace fs = std::filesystem;

std::optional<LogLevel> log_level_from_page(long long level) {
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

std::string format_log_line(std::chrono::system_clock::time_point when, std::string_view target,
                            LogLevel level, std::string_view message) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "[%Y-%m-%d][%H:%M:%S]", &utc);

  std::string line(stamp);
  line += '[';
  line += target;
  line += "][";
  line += log_level_name(level);
  line += "] ";
  line += message;
  line += '\n';
  return line;
}

LogFile::LogFile(fs::path path, std::size_t max_bytes) : path_(std::move(path)), max_bytes_(max_bytes) {}

void LogFile::append(const std::string& line) {
  std::error_code error;
  const auto size = fs::file_size(path_, error);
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
  io_([this, line = format_log_line(std::chrono::system_clock::now(), target, level, message)] {
    std::lock_guard lock(mutex_);
    file_.append(line);
  });
}

}  // namespace app_lib::persistence
