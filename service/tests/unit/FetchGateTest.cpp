#include "preview/FetchGate.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <deque>
#include <optional>

using zibo::preview::FetchGate;
using zibo::preview::GateLimits;
using Outcome = FetchGate::Outcome;
using Clock = std::chrono::steady_clock;

namespace {

struct Attempt {
  std::optional<Outcome> outcome;  // none while waiting
  FetchGate::Pass pass;
};

// Requests on one event loop, as the endpoint makes them.
class Requests {
 public:
  explicit Requests(GateLimits limits) : gate(FetchGate::create(limits)) {}

  Attempt& ask(std::int64_t caller, Clock::duration patience = std::chrono::hours(1)) {
    auto& attempt = attempts_.emplace_back();
    const auto deadline = Clock::now() + patience;
    boost::asio::co_spawn(
        ioc,
        [gate = gate, caller, deadline, &attempt]() -> boost::asio::awaitable<void> {
          auto entry = co_await gate->enter(caller, deadline);
          attempt.outcome = entry.outcome;
          attempt.pass = std::move(entry.pass);
        },
        boost::asio::detached);
    settle();
    return attempt;
  }
  void done(Attempt& attempt) {
    attempt.pass = FetchGate::Pass();
    settle();
  }
  // Runs what is ready now (a loop that ran out of work stops, so it is restarted first).
  void settle() {
    ioc.restart();
    ioc.poll();
  }
  // Until the attempt has its answer, or nothing is left that could give it one.
  void waitFor(const Attempt& attempt) {
    while (!attempt.outcome) {
      ioc.restart();
      if (ioc.run_one() == 0) return;
    }
  }

  boost::asio::io_context ioc;
  std::shared_ptr<FetchGate> gate;

 private:
  std::deque<Attempt> attempts_;
};

constexpr std::int64_t ana = 1, bruno = 2, carla = 3;

}  // namespace

TEST(FetchGate, LetsEachCallerFetchAFewAtATimeAndQueuesTheRestInOrder) {
  Requests requests({.fetches = 3, .fetchesPerCaller = 2, .waiting = 10, .waitingPerCaller = 5});
  auto& a1 = requests.ask(ana);
  auto& a2 = requests.ask(ana);
  auto& a3 = requests.ask(ana);
  auto& a4 = requests.ask(ana);
  auto& b1 = requests.ask(bruno);
  EXPECT_EQ(a1.outcome, Outcome::Admitted);
  EXPECT_EQ(a2.outcome, Outcome::Admitted);
  EXPECT_FALSE(a3.outcome);  // Ana is at her cap, though a place is free
  EXPECT_FALSE(a4.outcome);
  EXPECT_EQ(b1.outcome, Outcome::Admitted);  // someone else is not held up behind her
  EXPECT_EQ(requests.gate->fetching(), 3u);
  EXPECT_EQ(requests.gate->waiting(), 2u);

  auto& c1 = requests.ask(carla);  // every place taken: in line after Ana's
  EXPECT_FALSE(c1.outcome);
  requests.done(b1);  // Ana is still at her cap: the place goes to Carla, past Ana's older ones
  EXPECT_FALSE(a3.outcome);
  EXPECT_EQ(c1.outcome, Outcome::Admitted);
  requests.done(a1);
  EXPECT_EQ(a3.outcome, Outcome::Admitted);
  EXPECT_FALSE(a4.outcome);
  requests.done(a2);
  EXPECT_EQ(a4.outcome, Outcome::Admitted);
  EXPECT_EQ(requests.gate->waiting(), 0u);
}

TEST(FetchGate, HandsAFreedPlaceToTheOldestInLine) {
  Requests requests({.fetches = 1, .fetchesPerCaller = 1, .waiting = 10, .waitingPerCaller = 5});
  auto& first = requests.ask(ana);
  auto& older = requests.ask(bruno);
  auto& newer = requests.ask(carla);
  requests.done(first);
  EXPECT_EQ(older.outcome, Outcome::Admitted);
  EXPECT_FALSE(newer.outcome);
  requests.done(older);
  EXPECT_EQ(newer.outcome, Outcome::Admitted);
}

TEST(FetchGate, TurnsAwayAtOnceWhenTheCallersOrEveryonesLineIsFull) {
  Requests requests({.fetches = 2, .fetchesPerCaller = 1, .waiting = 3, .waitingPerCaller = 2});
  requests.ask(ana);
  requests.ask(bruno);
  EXPECT_FALSE(requests.ask(ana).outcome);
  EXPECT_FALSE(requests.ask(ana).outcome);
  EXPECT_EQ(requests.ask(ana).outcome, Outcome::Busy);  // her line is full
  EXPECT_FALSE(requests.ask(bruno).outcome);
  EXPECT_EQ(requests.ask(carla).outcome, Outcome::Busy);  // everyone's line is full
  EXPECT_EQ(requests.gate->fetching(), 2u);
  EXPECT_EQ(requests.gate->waiting(), 3u);
}

TEST(FetchGate, AWaitThatOutlastsItsDeadlineEndsAndLeavesTheLine) {
  Requests requests({.fetches = 1, .fetchesPerCaller = 1, .waiting = 1, .waitingPerCaller = 1});
  auto& first = requests.ask(ana);
  auto& impatient = requests.ask(bruno, std::chrono::milliseconds(20));
  EXPECT_EQ(requests.ask(carla).outcome, Outcome::Busy);
  requests.waitFor(impatient);
  EXPECT_EQ(impatient.outcome, Outcome::TimedOut);
  EXPECT_FALSE(impatient.pass);
  EXPECT_EQ(requests.gate->waiting(), 0u);

  auto& next = requests.ask(carla);  // the line has room again
  EXPECT_FALSE(next.outcome);
  requests.done(first);
  EXPECT_EQ(next.outcome, Outcome::Admitted);
  EXPECT_EQ(requests.gate->fetching(), 1u);
}

TEST(FetchGate, APassGivesItsPlaceBackWhenDropped) {
  Requests requests({.fetches = 1, .fetchesPerCaller = 1, .waiting = 0, .waitingPerCaller = 0});
  auto& first = requests.ask(ana);
  EXPECT_EQ(requests.ask(ana).outcome, Outcome::Busy);
  {
    FetchGate::Pass moved = std::move(first.pass);
    EXPECT_FALSE(first.pass);
    EXPECT_EQ(requests.gate->fetching(), 1u);
  }
  EXPECT_EQ(requests.gate->fetching(), 0u);
  EXPECT_EQ(requests.ask(ana).outcome, Outcome::Admitted);
}
