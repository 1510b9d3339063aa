#pragma once
#include "persistence/scheduler.h"

namespace app_lib::platform::gtk {

// Timers on the GLib main loop (the main thread).
class GlibScheduler final : public persistence::Scheduler {
 public:
  void run_after(std::chrono::milliseconds delay, std::function<void()> action) override;
};

}  // namespace app_lib::platform::gtk
