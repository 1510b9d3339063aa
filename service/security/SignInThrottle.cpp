/*
 * Tracks failed sign-ins per account and per address and works out how long the next attempt must
 * wait. Callers ask waitFor before checking a password and report the outcome through failed or
 * succeeded. The public methods take mutex_; waitIn and count rely on it being held already.
 */
#include "security/SignInThrottle.h"

#include <algorithm>
#include <cctype>

namespace zibo::security {

namespace {

std::string accountKey(std::string email) {
  std::transform(email.begin(), email.end(), email.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return email;
}

std::chrono::seconds ceilSeconds(std::chrono::steady_clock::duration d) {
  // Rounded up, so that 300 ms left reads as 1 s and not as zero, which would mean go ahead.
  return std::chrono::ceil<std::chrono::seconds>(d);
}

}  // namespace

std::chrono::seconds SignInThrottle::waitIn(Table& table, const std::string& key, Clock::time_point now) {
  auto it = table.find(key);
  if (it == table.end()) return std::chrono::seconds(0);
  // Forgetting also drops a block still running, so forgetAfter should not be shorter than
  // maxDelay.
  if (now - it->second.lastFailure >= limits_.forgetAfter) {
    table.erase(it);
    return std::chrono::seconds(0);
  }
  return it->second.blockedUntil > now ? ceilSeconds(it->second.blockedUntil - now) : std::chrono::seconds(0);
}

std::chrono::seconds SignInThrottle::waitFor(const std::string& email, const std::string& address,
                                             Clock::time_point now) {
  std::lock_guard lock(mutex_);
  return std::max(waitIn(accounts_, accountKey(email), now), waitIn(addresses_, address, now));
}

void SignInThrottle::count(Table& table, const std::string& key, int freeFailures, Clock::time_point now) {
  // Only a new key can grow the table. Forgotten entries go first, and the stalest one is removed
  // if that frees no room.
  if (table.size() >= limits_.maxEntries && !table.contains(key)) {
    std::erase_if(table, [&](const auto& entry) { return now - entry.second.lastFailure >= limits_.forgetAfter; });
    if (table.size() >= limits_.maxEntries) {
      auto stalest = std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
        return a.second.lastFailure < b.second.lastFailure;
      });
      table.erase(stalest);
    }
  }
  auto& entry = table[key];
  if (entry.failures > 0 && now - entry.lastFailure >= limits_.forgetAfter) entry = Entry{};
  entry.failures += 1;
  entry.lastFailure = now;
  const int over = entry.failures - freeFailures;
  if (over < 0) return;
  // 1 s for the first failure past the free ones, then twice as long each time.
  auto delay = limits_.firstDelay;
  // With 5 free failures, the fifth gives over 0 and a 1 s wait, the eighth 8 s. The fifteenth
  // reaches 1024 s, which is cut to 900.
  for (int i = 0; i < over && delay < limits_.maxDelay; ++i) delay *= 2;
  entry.blockedUntil = now + std::min(delay, limits_.maxDelay);
}

void SignInThrottle::failed(const std::string& email, const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  count(accounts_, accountKey(email), limits_.accountFailures, now);
  if (!address.empty()) count(addresses_, address, limits_.addressFailures, now);
}

void SignInThrottle::succeeded(const std::string& email) {
  std::lock_guard lock(mutex_);
  // The address count stays, so one good sign-in does not clear failures against other accounts.
  accounts_.erase(accountKey(email));
}

}  // namespace zibo::security
