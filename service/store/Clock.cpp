/*
 * Reads the system clock and formats epoch seconds as UTC text whose alphabetical order is also
 * time order.
 */
#include "store/Clock.h"

#include <chrono>
#include <ctime>

namespace zibo::store {

std::int64_t nowEpochSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string formatTimestamp(std::int64_t epochSeconds) {
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // Nineteen characters plus the terminating zero.
  char buffer[20];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

}  // namespace zibo::store
