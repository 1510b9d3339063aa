#pragma once
// A few threads for work that would hold up the I/O threads, so that they keep answering
// everyone else meanwhile: CPU-heavy work (password hashing, large parses, file moves) in the
// service's workers; waits on outside servers (link previews) in a pool of their own, so that
// they never hold the threads the CPU work needs. The awaiting coroutine resumes on its
// own executor (its session's), whatever thread or strand that is, with the result or the
// exception the work threw.
#include <boost/asio/async_result.hpp>
#include "runtime/Awaitable.h"
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

namespace zibo::runtime {

class WorkerPool {
 public:
  // 0 threads means defaultThreads().
  explicit WorkerPool(std::size_t threads);
  // Waits for work already running; work still queued is dropped with its waiters.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The default size: one thread per core, at most four (each Argon2id check holds 64 MiB).
  static std::size_t defaultThreads();
  std::size_t threads() const { return threads_; }

  // Runs `work` (which returns a default-constructible value) on a worker thread; the
  // work object is moved from. It must be a named variable, not a temporary: GCC 12
  // destroys temporaries of a co_await expression twice.
  template <typename Work, typename Result = std::invoke_result_t<Work&>>
  boost::asio::awaitable<Result> run(Work& work) {
    static_assert(!std::is_void_v<Result>, "work must return its result");
    return boost::asio::async_initiate<decltype(boost::asio::use_awaitable), void(std::exception_ptr, Result)>(
        [this](auto handler, Work task) {
          auto resumeOn = boost::asio::get_associated_executor(handler);
          boost::asio::post(pool_, [handler = std::move(handler), task = std::move(task), resumeOn]() mutable {
            std::exception_ptr failure;
            Result result{};
            try {
              result = task();
            } catch (...) {
              failure = std::current_exception();
            }
            boost::asio::post(resumeOn, [handler = std::move(handler), failure, result = std::move(result)]() mutable {
              std::move(handler)(failure, std::move(result));
            });
          });
        },
        boost::asio::use_awaitable, std::move(work));
  }

 private:
  std::size_t threads_;
  boost::asio::thread_pool pool_;
};

}  // namespace zibo::runtime
