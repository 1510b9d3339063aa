#pragma once
#include <string_view>

namespace app_lib::persistence {

enum class LogLevel { Trace = 1, Debug = 2, Info = 3, Warn = 4, Error = 5 };

// Where the shell's modules write their log lines (the shell log in the app, a list in tests).
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view target, std::string_view message) = 0;
  void info(std::string_view target, std::string_view message) { write(LogLevel::Info, target, message); }
  void warn(std::string_view target, std::string_view message) { write(LogLevel::Warn, target, message); }
  void error(std::string_view target, std::string_view message) { write(LogLevel::Error, target, message); }
};

}  // namespace app_lib::persistence
