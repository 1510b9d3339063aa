/*
 * Sets the thread count once, for the pool and threads() alike, and ends by stopping the pool
 * before joining it.
 */
#include "runtime/WorkerPool.h"

#include <algorithm>
#include <thread>

namespace zibo::runtime {

WorkerPool::WorkerPool(std::size_t threads) : threads_(threads == 0 ? defaultThreads() : threads), pool_(threads_) {}

WorkerPool::~WorkerPool() {
  pool_.stop();
  pool_.join();
}

std::size_t WorkerPool::defaultThreads() {
  // hardware_concurrency() may return 0 when the count is unknown; the lower bound turns that into
  // one thread.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

}  // namespace zibo::runtime
