#pragma once
// Failures of one kind are logged once when they start, then only counted: while they go on, a
// summary of the repeats follows at most once per interval. A burst of failed requests costs a
// few lines, not one per request.
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "persistence/log_sink.h"
#include "persistence/scheduler.h"

namespace app_lib::chat_notifications {

class RepeatedFailureLog {
 public:
  static constexpr std::chrono::seconds kSummaryInterval{30};

  // Lines are `prefix` + the kind, at Warn, under `target`.
  RepeatedFailureLog(persistence::LogSink& log, persistence::Scheduler& scheduler, std::string target,
                     std::string prefix, std::chrono::milliseconds interval = kSummaryInterval)
      : log_(log), scheduler_(scheduler), target_(std::move(target)), prefix_(std::move(prefix)), interval_(interval) {}

  void failed(const std::string& kind);

 private:
  struct Kind {
    bool quiet_period = false;  // the first line was written and the interval has not ended
    long long repeats = 0;      // since that line or the last summary
  };
  void end_of_interval(const std::string& kind);

  persistence::LogSink& log_;
  persistence::Scheduler& scheduler_;
  std::string target_;
  std::string prefix_;
  std::chrono::milliseconds interval_;
  std::map<std::string, Kind> kinds_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace app_lib::chat_notifications
