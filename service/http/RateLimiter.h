#pragma once
// Token buckets per key: a key may spend `burst` requests at once and earns one back every
// `refill`. Kept in memory; the service runs on one thread, so nothing is locked.
#include <chrono>
#include <cstdint>
#include <unordered_map>

namespace zibo::http {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(int burst, Clock::duration refill) : burst_(burst), refill_(refill) {}

  struct Verdict {
    bool allowed = true;
    Clock::duration retryAfter{};  // when refused: how long until one request is allowed again
  };
  // Spends one request of the key when it has one left.
  Verdict take(std::int64_t key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point updated;
  };
  int burst_;
  Clock::duration refill_;
  std::unordered_map<std::int64_t, Bucket> buckets_;
};

}  // namespace zibo::http
