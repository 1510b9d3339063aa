#include "http/RateLimiter.h"

#include <gtest/gtest.h>

using namespace zibo::http;
using namespace std::chrono_literals;

TEST(RateLimiter, AllowsABurstThenOneRequestPerRefill) {
  RateLimiter limiter(3, 1s);
  const auto start = RateLimiter::Clock::time_point{} + 100s;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take(7, start).allowed);
  const auto refused = limiter.take(7, start);
  EXPECT_FALSE(refused.allowed);
  EXPECT_EQ(refused.retryAfter, 1s);

  EXPECT_FALSE(limiter.take(7, start + 500ms).allowed);
  EXPECT_TRUE(limiter.take(7, start + 1s).allowed);
  EXPECT_FALSE(limiter.take(7, start + 1s).allowed);

  // A long pause refills to the burst, never beyond it.
  const auto later = start + 1h;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take(7, later).allowed);
  EXPECT_FALSE(limiter.take(7, later).allowed);
}

TEST(RateLimiter, KeepsKeysApart) {
  RateLimiter limiter(1, 1s);
  const auto now = RateLimiter::Clock::time_point{} + 10s;
  EXPECT_TRUE(limiter.take(1, now).allowed);
  EXPECT_FALSE(limiter.take(1, now).allowed);
  EXPECT_TRUE(limiter.take(2, now).allowed);
}
