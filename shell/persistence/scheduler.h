#pragma once
// Timers on the owner's thread (the GTK main loop in the app, a manual clock in tests), and a
// debouncer on top that runs its action once the triggers have paused for the delay.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace app_lib::persistence {

class Scheduler {
 public:
  virtual ~Scheduler() = default;
  virtual void run_after(std::chrono::milliseconds delay, std::function<void()> action) = 0;
};

class Debouncer {
 public:
  Debouncer(Scheduler& scheduler, std::chrono::milliseconds delay, std::function<void()> action)
      : scheduler_(scheduler), delay_(delay), action_(std::move(action)) {}

  // (Re)starts the wait: the action runs once, `delay` after the last trigger.
  void trigger() {
    const std::uint64_t expected = ++*generation_;
    std::weak_ptr<std::uint64_t> generation = generation_;
    scheduler_.run_after(delay_, [generation, expected, action = action_] {
      const auto current = generation.lock();
      if (current && *current == expected) action();
    });
  }

  // Forgets a pending run (a later trigger starts a new wait).
  void cancel() { ++*generation_; }

 private:
  Scheduler& scheduler_;
  std::chrono::milliseconds delay_;
  std::function<void()> action_;
  // Owned here and only weakly seen by queued timers, so a timer that fires after the debouncer
  // is gone does nothing.
  std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace app_lib::persistence
