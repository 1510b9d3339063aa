/*
 * Checks that run_on_thread_with_stack runs the work on another thread with at least the requested
 * stack, and finishes it before returning.
 */
#include "app/startup_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

TEST(StartupThread, RunsTheWorkOnAThreadWithTheRequestedStack) {
  std::size_t stack = 0;
  bool other_thread = false;
  const auto caller = pthread_self();
  app_lib::run_on_thread_with_stack(8 * 1024 * 1024, [&] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    other_thread = !pthread_equal(caller, pthread_self());
  });
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, 8u * 1024 * 1024);
}

TEST(StartupThread, ImpossibleStackSizeIsAnError) {
  // One byte is below the smallest stack pthreads accept, so the thread cannot be set up.
  EXPECT_THROW(app_lib::run_on_thread_with_stack(1, [] {}), std::system_error);
}
