#pragma once
// Slows password guessing down without slowing anyone else: after a few failed sign-ins
// for one account, or more from one address, each further attempt has to wait, twice
// as long after every failure up to a ceiling. A waiting attempt is refused at once
// (429 with Retry-After) without checking the password, so it costs nothing. Counts fade
// after a quiet spell; a success clears the account's count.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zibo::security {

class SignInThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  struct Limits {
    int accountFailures = 5;    // free failures per account (e-mail, any case)
    int addressFailures = 20;   // free failures per caller address
    std::chrono::seconds firstDelay{1};
    std::chrono::seconds maxDelay{15 * 60};
    std::chrono::seconds forgetAfter{15 * 60};  // quiet time after which a count starts over
    std::size_t maxEntries = 100'000;           // beyond this, the stalest entries go first
  };

  SignInThrottle() = default;
  explicit SignInThrottle(Limits limits) : limits_(limits) {}

  // How long this attempt must wait; zero when it may go ahead.
  std::chrono::seconds waitFor(const std::string& email, const std::string& address, Clock::time_point now);
  void failed(const std::string& email, const std::string& address, Clock::time_point now);
  void succeeded(const std::string& email);

 private:
  struct Entry {
    int failures = 0;
    Clock::time_point lastFailure;
    Clock::time_point blockedUntil;
  };
  using Table = std::unordered_map<std::string, Entry>;

  std::chrono::seconds waitIn(Table& table, const std::string& key, Clock::time_point now);
  void count(Table& table, const std::string& key, int freeFailures, Clock::time_point now);

  Limits limits_;
  std::mutex mutex_;  // sign-ins may be answered on several threads
  Table accounts_;
  Table addresses_;
};

}  // namespace zibo::security
