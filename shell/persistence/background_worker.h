#pragma once
// One background thread that runs file writes in the order they were posted, so the main
// thread never waits on the disk. Destruction finishes the queued work first.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace app_lib::persistence {

using Task = std::function<void()>;
// Where a module runs its disk work: the background worker in the app, inline in tests.
using Executor = std::function<void(Task)>;

class BackgroundWorker {
 public:
  BackgroundWorker();
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  void post(Task task);
  // Blocks until everything posted so far has run.
  void drain();
  Executor executor() {
    return [this](Task task) { post(std::move(task)); };
  }

 private:
  void loop(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::deque<Task> queue_;
  bool busy_ = false;
  std::jthread thread_;  // last member: started after the queue exists, joined before it dies
};

}  // namespace app_lib::persistence
