/*
 * Refills a key's bucket from the time passed since its last update, then spends one token or
 * tells how long to wait.
 */
#include "http/RateLimiter.h"

#include <algorithm>

namespace zibo::http {

RateLimiter::Verdict RateLimiter::take(std::int64_t key, Clock::time_point now) {
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{static_cast<double>(burst_), now});
  auto& bucket = it->second;
  if (!fresh && now > bucket.updated) {
    const double earned = std::chrono::duration<double>(now - bucket.updated) / std::chrono::duration<double>(refill_);
    bucket.tokens = std::min<double>(burst_, bucket.tokens + earned);
    bucket.updated = now;
  }
  if (bucket.tokens >= 1.0) {
    bucket.tokens -= 1.0;
    return {true, {}};
  }
  // With 0.25 tokens left and a refill of 2 s the wait is 1.5 s; rounding up keeps it from ending
  // early.
  const auto missing = std::chrono::duration<double>(refill_) * (1.0 - bucket.tokens);
  return {false, std::chrono::ceil<Clock::duration>(missing)};
}

}  // namespace zibo::http
