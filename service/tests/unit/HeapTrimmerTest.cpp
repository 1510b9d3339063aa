/*
 * Steps a counter of released bytes past HeapTrimmer's threshold and checks when it trims; the
 * event loop is never run, so only the direct calls to check count.
 */
#include "runtime/HeapTrimmer.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

using zibo::runtime::HeapTrimmer;

TEST(HeapTrimmer, TrimsOnceEnoughHasBeenReleasedSinceTheLastTrim) {
  boost::asio::io_context ioc;
  std::size_t released = 0;
  HeapTrimmer trimmer(ioc.get_executor(), std::chrono::seconds(10), [&] { return released; }, 100);
  struct Step {
    std::size_t released;
    bool trims;
  };
  // The threshold of 100 counts from the last trim: after the one at 100, 199 is 99 further and
  // not enough, while 450 is.
  const Step steps[] = {{0, false}, {99, false}, {100, true}, {100, false}, {199, false}, {450, true}, {460, false}};
  for (const auto& step : steps) {
    released = step.released;
    EXPECT_EQ(trimmer.check(), step.trims) << "at " << step.released;
  }
}
