/*
 * Keeps timers in a list and runs them only inside advance(), on the caller's thread, so tests
 * need no real waiting.
 */
#pragma once
// A clock the test moves by hand; timers fire in due order as it advances.
#include <chrono>
#include <functional>
#include <vector>

#include "persistence/scheduler.h"

class ManualScheduler final : public app_lib::persistence::Scheduler {
 public:
  void run_after(std::chrono::milliseconds delay, std::function<void()> action) override {
    timers_.push_back({now_ + delay, std::move(action)});
  }
  void advance(std::chrono::milliseconds by) {
    const auto until = now_ + by;
    while (true) {
      auto due = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        // The strict comparison lets the timer added first win when two are due at the same time.
        if (it->at <= until && (due == timers_.end() || it->at < due->at)) due = it;
      }
      if (due == timers_.end()) break;
      // Set before the action runs, so a timer it adds counts from this moment and can still fire
      // within the same advance().
      now_ = due->at;
      // Taken out and erased before the call, because the action may call run_after(), and growing
      // the list would invalidate `due`.
      auto action = std::move(due->action);
      timers_.erase(due);
      action();
    }
    now_ = until;
  }
  bool idle() const { return timers_.empty(); }

 private:
  struct Timer {
    std::chrono::milliseconds at;
    std::function<void()> action;
  };
  std::chrono::milliseconds now_{0};
  std::vector<Timer> timers_;
};
