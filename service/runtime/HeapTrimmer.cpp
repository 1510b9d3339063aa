/*
 * Checks a rising count on a repeating timer and returns free heap to the system with malloc_trim
 * once enough has been released.
 */
#include "runtime/HeapTrimmer.h"

#include <malloc.h>

namespace zibo::runtime {

HeapTrimmer::HeapTrimmer(boost::asio::any_io_executor executor, std::chrono::steady_clock::duration period,
                         std::function<std::size_t()> released, std::size_t enough)
    : timer_(std::move(executor)), period_(period), released_(std::move(released)), enough_(enough) {}

void HeapTrimmer::start() { arm(); }

void HeapTrimmer::stop() { timer_.cancel(); }

void HeapTrimmer::arm() {
  timer_.expires_after(period_);
  timer_.async_wait([this](const boost::system::error_code& ec) {
    // A cancelled wait ends the cycle, since only this handler arms the next one.
    if (ec) return;
    check();
    arm();
  });
}

bool HeapTrimmer::check() {
  const auto released = released_();
  // With `enough_` at 1000, a trim at 1500 puts the next one at 2500 or later.
  if (released - releasedAtLastTrim_ < enough_) return false;
  malloc_trim(0);
  releasedAtLastTrim_ = released;
  return true;
}

}  // namespace zibo::runtime
