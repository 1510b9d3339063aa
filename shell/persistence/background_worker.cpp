/*
 * Runs posted tasks one at a time on a single thread, in posting order. The destructor drains the
 * queue before asking for the stop; thread_ then joins as it is destroyed.
 */
#include "persistence/background_worker.h"

namespace app_lib::persistence {

BackgroundWorker::BackgroundWorker()
    : thread_([this](std::stop_token stop) { loop(stop); }) {}

BackgroundWorker::~BackgroundWorker() {
  drain();
  thread_.request_stop();
  wake_.notify_all();
}

void BackgroundWorker::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void BackgroundWorker::drain() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void BackgroundWorker::loop(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, stop, [this] { return !queue_.empty(); });
    if (queue_.empty()) return;  // stop requested with nothing left to do
    Task task = std::move(queue_.front());
    queue_.pop_front();
    // The task has left the queue but not yet run, so drain needs this flag to keep waiting.
    busy_ = true;
    lock.unlock();
    task();
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace app_lib::persistence
