/*
 * Drives the sign-in throttle with hand-made times, so no test has to sleep. Failures go in
 * through failed() by e-mail and address, and waitFor() then gives the wait left at a chosen
 * moment. Asking from a second address keeps the account's count apart from that of the address.
 */
#include "security/SignInThrottle.h"

#include <gtest/gtest.h>

using namespace zibo::security;
using std::chrono::seconds;

namespace {
const auto t0 = SignInThrottle::Clock::time_point{} + std::chrono::hours(1);
}

TEST(SignInThrottle, AnAccountWaitsTwiceAsLongAfterEachFailurePastTheFreeOnes) {
  SignInThrottle throttle;
  auto now = t0;
  // Free failures, then 1 s, 2 s, 4 s … up to the ceiling; the e-mail's case does not matter.
  for (int i = 0; i < 4; ++i) {
    throttle.failed("Ana@Zibo.test", "10.0.0.1", now);
    EXPECT_EQ(throttle.waitFor("ana@zibo.test", "10.0.0.2", now), seconds(0));
  }
  // The fifth failure costs 1 s and the eighth 8 s; once exactly that long has passed, the wait is
  // already 0.
  for (long long expected : {1, 2, 4, 8}) {
    throttle.failed("ana@zibo.test", "10.0.0.1", now);
    EXPECT_EQ(throttle.waitFor("ANA@zibo.test", "10.0.0.2", now), seconds(expected));
    now += seconds(expected);
    EXPECT_EQ(throttle.waitFor("ana@zibo.test", "10.0.0.2", now), seconds(0));
  }
  // That makes 38 failures in all: plain doubling would reach 2^33 s, but the ceiling holds it at
  // 900 s.
  for (int i = 0; i < 30; ++i) throttle.failed("ana@zibo.test", "10.0.0.1", now);
  EXPECT_EQ(throttle.waitFor("ana@zibo.test", "", now), seconds(15 * 60));
  EXPECT_EQ(throttle.waitFor("bia@zibo.test", "10.0.0.2", now), seconds(0));  // others are not held up

  throttle.succeeded("ana@zibo.test");
  EXPECT_EQ(throttle.waitFor("ana@zibo.test", "10.0.0.2", now), seconds(0));
}

TEST(SignInThrottle, AnAddressGuessingManyAccountsWaitsToo) {
  SignInThrottle throttle;
  // Each account fails just once, so only the address's count can cause the 1 s wait.
  for (int i = 0; i < 20; ++i) throttle.failed("pessoa" + std::to_string(i) + "@zibo.test", "10.0.0.9", t0);
  EXPECT_EQ(throttle.waitFor("nova@zibo.test", "10.0.0.9", t0), seconds(1));
  EXPECT_EQ(throttle.waitFor("nova@zibo.test", "10.0.0.8", t0), seconds(0));
}

TEST(SignInThrottle, CountsFadeAfterAQuietSpellAndStayBounded) {
  SignInThrottle::Limits limits;
  limits.maxEntries = 3;
  SignInThrottle throttle(limits);
  for (int i = 0; i < 5; ++i) throttle.failed("ana@zibo.test", "", t0);
  EXPECT_GT(throttle.waitFor("ana@zibo.test", "", t0), seconds(0));
  const auto later = t0 + limits.forgetAfter;
  EXPECT_EQ(throttle.waitFor("ana@zibo.test", "", later), seconds(0));
  // Had the five old failures still counted, this sixth one would cost 2 s.
  throttle.failed("ana@zibo.test", "", later);
  EXPECT_EQ(throttle.waitFor("ana@zibo.test", "", later), seconds(0));  // counting starts over

  // A flood of new names pushes the stalest out instead of growing without end.
  for (int i = 0; i < 5; ++i) throttle.failed("bia@zibo.test", "", later);
  // With room for 3 entries, bia's is older than all ten of these. The check asks at `later`, when
  // a kept entry would still have to wait 1 s.
  for (int i = 0; i < 10; ++i) throttle.failed("x" + std::to_string(i) + "@zibo.test", "", later + seconds(i + 1));
  EXPECT_EQ(throttle.waitFor("bia@zibo.test", "", later), seconds(0));
}
