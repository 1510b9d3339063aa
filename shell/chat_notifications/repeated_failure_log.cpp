/*
 * Tracks each failure text as its own kind. failed() writes the first line and starts a timer, and
 * end_of_interval() either summarises the repeats and rearms it, or forgets the kind.
 */
#include "chat_notifications/repeated_failure_log.h"

namespace app_lib::chat_notifications {

void RepeatedFailureLog::failed(const std::string& kind) {
  auto& state = kinds_[kind];
  if (state.quiet_period) {
    ++state.repeats;
    return;
  }
  log_.warn(target_, prefix_ + kind);
  state.quiet_period = true;
  scheduler_.run_after(interval_, [this, kind, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) end_of_interval(kind);
  });
}

void RepeatedFailureLog::end_of_interval(const std::string& kind) {
  const auto found = kinds_.find(kind);
  if (found == kinds_.end()) return;
  if (found->second.repeats == 0) {
    // Quiet for a whole interval: the next failure of this kind is news again.
    kinds_.erase(found);
    return;
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(interval_).count();
  log_.warn(target_, prefix_ + kind + " (" + std::to_string(found->second.repeats) + " more in the last " +
                         std::to_string(seconds) + " s)");
  found->second.repeats = 0;
  // Failures at 0, 5 and 12 s give one line at once and "2 more" at 30 s; if none follow, the kind
  // is dropped at 60 s.
  scheduler_.run_after(interval_, [this, kind, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) end_of_interval(kind);
  });
}

}  // namespace app_lib::chat_notifications
