#pragma once
// A process-wide cell that is set exactly once and never cleared; later sets are dropped.
#include <mutex>
#include <optional>

namespace app_lib {

template <typename T>
class SetOnce {
 public:
  // True when this call set the value; false (and `value` dropped) when it was already set.
  bool set(T value) {
    std::lock_guard lock(mutex_);
    if (value_) return false;
    value_.emplace(std::move(value));
    return true;
  }
  std::optional<T> get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<T> value_;
};

}  // namespace app_lib
