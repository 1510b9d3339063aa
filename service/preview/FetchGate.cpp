/*
 * Counts running fetches and queued requests, in total and per caller, and passes places on as
 * they free up. A request that finds room takes a place at once; otherwise it parks a Waiter in
 * the line and sleeps on its timer. Dropping a Pass releases its place, which at once admits
 * waiters that now have room. A place is counted before its waiter wakes, so nobody else can take
 * it in between.
 */
#include "preview/FetchGate.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <utility>

namespace zibo::preview {

namespace {

// Entries are erased at zero, so the maps hold just the callers that are active now. An unknown
// key is ignored, which keeps the unsigned count from wrapping.
void decrement(std::unordered_map<std::int64_t, std::size_t>& counts, std::int64_t key) {
  auto it = counts.find(key);
  if (it == counts.end()) return;
  if (--it->second == 0) counts.erase(it);
}

std::size_t countOf(const std::unordered_map<std::int64_t, std::size_t>& counts, std::int64_t key) {
  auto it = counts.find(key);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

// One request in line. Its timer rings at the deadline, or is cancelled early when a place is
// handed to it. Should its coroutine end without taking what it was given (the loop shutting
// down), the place goes back.
struct FetchGate::Waiter {
  Waiter(FetchGate& owner, std::int64_t who, const boost::asio::any_io_executor& executor,
         std::chrono::steady_clock::time_point deadline)
      : gate(owner), caller(who), timer(executor, deadline) {}
  ~Waiter() {
    // A waiter that timed out is still queued and leaves the line here.
    if (queued) gate.leaveLine(*this);
    else if (admitted && !handedOver) gate.release(caller);
  }
  // The line holds pointers to waiters, so a waiter must stay where it was built.
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;

  FetchGate& gate;
  std::int64_t caller;
  boost::asio::steady_timer timer;
  std::list<Waiter*>::iterator place;
  bool queued = false;
  bool admitted = false;
  bool handedOver = false;
};

FetchGate::Pass::Pass(Pass&& other) noexcept
    : gate_(std::move(other.gate_)), caller_(other.caller_) {
  other.gate_.reset();
}

FetchGate::Pass& FetchGate::Pass::operator=(Pass&& other) noexcept {
  if (this != &other) {
    // The place held so far goes back before the new one is adopted, or it would stay counted for
    // good.
    if (gate_) gate_->release(caller_);
    gate_ = std::move(other.gate_);
    caller_ = other.caller_;
    other.gate_.reset();
  }
  return *this;
}

FetchGate::Pass::~Pass() {
  if (gate_) gate_->release(caller_);
}

std::shared_ptr<FetchGate> FetchGate::create(GateLimits limits) {
  return std::shared_ptr<FetchGate>(new FetchGate(limits));
}

boost::asio::awaitable<FetchGate::Entry> FetchGate::enter(std::int64_t caller,
                                                          std::chrono::steady_clock::time_point deadline) {
  auto self = shared_from_this();
  // This does not jump the line: every release admits whoever has room, so when a place is free,
  // those still waiting are at their own caller's cap.
  if (hasRoom(caller)) {
    take(caller);
    co_return Entry{Outcome::Admitted, Pass(self, caller)};
  }
  if (line_.size() >= limits_.waiting || countOf(waitingBy_, caller) >= limits_.waitingPerCaller)
    co_return Entry{Outcome::Busy, Pass()};

  Waiter waiter(*this, caller, co_await boost::asio::this_coro::executor, deadline);
  waiter.place = line_.insert(line_.end(), &waiter);
  waiter.queued = true;
  ++waitingBy_[caller];
  boost::system::error_code rang;  // cancelled when admitted, else the deadline
  co_await waiter.timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, rang));
  // The flag decides, not the timer's error code: the deadline may ring just before a place is
  // handed over, and that place is already counted.
  if (!waiter.admitted) co_return Entry{Outcome::TimedOut, Pass()};  // the waiter leaves the line
  // From here the Pass gives the place back; without this flag the waiter's destructor would
  // release it a second time.
  waiter.handedOver = true;
  co_return Entry{Outcome::Admitted, Pass(self, caller)};
}

bool FetchGate::hasRoom(std::int64_t caller) const {
  return fetching_ < limits_.fetches && countOf(fetchingBy_, caller) < limits_.fetchesPerCaller;
}

void FetchGate::take(std::int64_t caller) {
  ++fetching_;
  ++fetchingBy_[caller];
}

void FetchGate::release(std::int64_t caller) {
  --fetching_;
  decrement(fetchingBy_, caller);
  admitWaiting();
}

void FetchGate::leaveLine(Waiter& waiter) {
  line_.erase(waiter.place);
  waiter.queued = false;
  decrement(waitingBy_, waiter.caller);
}

void FetchGate::admitWaiting() {
  for (auto it = line_.begin(); it != line_.end() && fetching_ < limits_.fetches;) {
    Waiter& waiter = **it;
    ++it;  // the waiter leaves the line below
    // A caller at its cap is passed over, not waited for. With a cap of 4, a caller that has 4
    // fetches running keeps its spot while the next caller in line gets the place.
    if (!hasRoom(waiter.caller)) continue;
    take(waiter.caller);
    leaveLine(waiter);
    waiter.admitted = true;
    // Cancelling only schedules the wake-up, so no coroutine runs and changes the line during this
    // loop.
    waiter.timer.cancel();
  }
}

}  // namespace zibo::preview
