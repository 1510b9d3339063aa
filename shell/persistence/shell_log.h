#pragma once
// The shell log: one file, "[date][time][target][LEVEL] message" per line in UTC, minimum level
// Info, deleted and started afresh when it would grow past its size limit.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/background_worker.h"
#include "persistence/log_sink.h"

namespace app_lib::persistence {

// Page levels 1..5 as sent through the bridge; anything else is not a level.
std::optional<LogLevel> log_level_from_page(long long level);
std::string_view log_level_name(LogLevel level);

// Longest message and target a line carries, in bytes; longer ones are cut and end with "…".
inline constexpr std::size_t kMaxLogMessageBytes = 4'000;
inline constexpr std::size_t kMaxLogTargetBytes = 200;

// `text` as one line of the log: control characters escaped (a newline becomes "\n", others
// "\xHH"), so no text can start a line that looks like another entry, and cut to `max_bytes`
// on a character boundary, ending with "…" when cut.
std::string log_safe_text(std::string_view text, std::size_t max_bytes);

// One line of the log; the target and the message go through log_safe_text.
std::string format_log_line(std::chrono::system_clock::time_point when, std::string_view target,
                            LogLevel level, std::string_view message);

// Appends lines to one file, replacing it by an empty file when a line would take it past
// `max_bytes`; only the current file ever exists. Not thread-safe: ShellLog serialises access.
class LogFile {
 public:
  LogFile(std::filesystem::path path, std::size_t max_bytes);
  void append(const std::string& line);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::size_t max_bytes_;
};

class ShellLog final : public LogSink {
 public:
  static constexpr LogLevel kMinimumLevel = LogLevel::Info;

  // Creates the folder; throws std::filesystem::filesystem_error when it cannot.
  ShellLog(const std::filesystem::path& folder, std::string_view product_name, std::size_t max_bytes,
           Executor io);

  void write(LogLevel level, std::string_view target, std::string_view message) override;

  const std::filesystem::path& path() const { return file_.path(); }

 private:
  Executor io_;
  std::mutex mutex_;  // guards file_ for executors that run tasks on several threads
  LogFile file_;
};

}  // namespace app_lib::persistence
