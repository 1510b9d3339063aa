#pragma once
// How many link previews fetch at once. A fetch waits on an outside server that may never
// answer, so each caller gets a few fetches at a time and everyone together a fixed number
// (the fetch threads). Requests beyond that wait their turn in a bounded line, within their
// own time cap; one that finds the line full is turned away at once. A request waiting here
// holds no thread: it is a suspended coroutine with a timer.
// Opening a chat asks for the preview of every link in its page at once, and the client keeps
// a refused preview as "none" for the rest of its run, so a burst waits rather than failing;
// only what no one could need is refused.
// Used from the event-loop thread only.
#include "runtime/Awaitable.h"

#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

namespace zibo::preview {

struct GateLimits {
  std::size_t fetches = 16;  // at once, all callers together
  std::size_t fetchesPerCaller = 4;
  std::size_t waiting = 256;  // in line, all callers together
  std::size_t waitingPerCaller = 28;
};

class FetchGate : public std::enable_shared_from_this<FetchGate> {
 public:
  // Held while fetching; dropping it lets the next one in line fetch.
  class Pass {
   public:
    Pass() = default;
    Pass(Pass&& other) noexcept;
    Pass& operator=(Pass&& other) noexcept;
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    ~Pass();
    explicit operator bool() const { return gate_ != nullptr; }

   private:
    friend class FetchGate;
    Pass(std::shared_ptr<FetchGate> gate, std::int64_t caller) : gate_(std::move(gate)), caller_(caller) {}
    std::shared_ptr<FetchGate> gate_;
    std::int64_t caller_ = 0;
  };

  enum class Outcome { Admitted, Busy, TimedOut };
  struct Entry {
    Outcome outcome = Outcome::Busy;
    Pass pass;  // set when admitted
  };

  // Always held by a shared_ptr: waiting requests and passes keep it alive.
  static std::shared_ptr<FetchGate> create(GateLimits limits = {});

  // Admitted at once when the caller and everyone together are below their caps; else in line
  // until a place frees for this caller (oldest first), or TimedOut once `deadline` passes; Busy
  // at once when the caller's or everyone's line is full.
  boost::asio::awaitable<Entry> enter(std::int64_t caller, std::chrono::steady_clock::time_point deadline);

  std::size_t fetching() const { return fetching_; }
  std::size_t waiting() const { return line_.size(); }

 private:
  struct Waiter;
  explicit FetchGate(GateLimits limits) : limits_(limits) {}

  bool hasRoom(std::int64_t caller) const;
  void take(std::int64_t caller);
  void release(std::int64_t caller);
  void leaveLine(Waiter& waiter);
  // Hands freed places to the oldest waiters whose caller is below its cap.
  void admitWaiting();

  GateLimits limits_;
  std::size_t fetching_ = 0;
  std::unordered_map<std::int64_t, std::size_t> fetchingBy_;
  std::list<Waiter*> line_;  // oldest first
  std::unordered_map<std::int64_t, std::size_t> waitingBy_;
};

}  // namespace zibo::preview
