/*
 * Checks that a coroutine can hand blocking work to the pool and carry on afterwards on its own
 * event loop. The coroutine is spawned on an io_context that the test thread runs itself, so the
 * loop's thread is the test's thread. The outcome, a value or an exception, comes back through a
 * future.
 */
#include "runtime/WorkerPool.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace zibo::runtime;

TEST(WorkerPool, RunsWorkElsewhereAndResumesOnTheCallersThread) {
  WorkerPool pool(2);
  boost::asio::io_context ioc;
  const auto loopThread = std::this_thread::get_id();
  std::thread::id workThread, resumedOn;
  auto done = boost::asio::co_spawn(
      ioc,
      [&]() -> boost::asio::awaitable<int> {
        // Captures by reference are fine here: the test's variables outlive the loop run below,
        // which ends after the work does.
        auto work = [&] {
          workThread = std::this_thread::get_id();
          return 41;
        };
        int value = co_await pool.run(work);
        resumedOn = std::this_thread::get_id();
        co_return value + 1;
      },
      boost::asio::use_future);
  // Blocks until the coroutine has finished. Were it to return while the work is still in the
  // pool, done.get() would wait forever.
  ioc.run();
  EXPECT_EQ(done.get(), 42);
  EXPECT_NE(workThread, loopThread);
  EXPECT_EQ(resumedOn, loopThread);
}

TEST(WorkerPool, HandsTheWorksExceptionToTheCaller) {
  WorkerPool pool(1);
  boost::asio::io_context ioc;
  auto done = boost::asio::co_spawn(
      ioc,
      [&]() -> boost::asio::awaitable<int> {
        auto work = []() -> int { throw std::runtime_error("out of memory"); };
        int value = co_await pool.run(work);
        co_return value;
      },
      boost::asio::use_future);
  ioc.run();
  // The exception passes from the pool thread into the co_await, leaves the coroutine, and is
  // rethrown by the future.
  EXPECT_THROW(done.get(), std::runtime_error);
}
