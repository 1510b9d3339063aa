#pragma once
// Hands freed heap memory back to the system after a wave of closing, for example when many
// sockets with many channels have gone. The allocator is told to keep freed memory for
// reuse (see main), so without this the process would keep its peak size for good.
// Trimming walks the heap (tens of milliseconds after tens of thousands of subscriptions),
// so it runs only once much has been released since the last trim, not on a timer alone.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <functional>

namespace zibo::runtime {

class HeapTrimmer {
 public:
  // Every `period`, reads `released` (an ever-rising count of what held the memory, such as
  // subscriptions ended) and trims once it has risen by `enough` since the last trim.
  HeapTrimmer(boost::asio::any_io_executor executor, std::chrono::steady_clock::duration period,
              std::function<std::size_t()> released, std::size_t enough);

  void start();
  void stop();

  // One look at the count; true when it trimmed. Called by the timer.
  bool check();

 private:
  void arm();

  boost::asio::steady_timer timer_;
  std::chrono::steady_clock::duration period_;
  std::function<std::size_t()> released_;
  std::size_t enough_;
  std::size_t releasedAtLastTrim_ = 0;
};

}  // namespace zibo::runtime
