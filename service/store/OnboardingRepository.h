#pragma once
// Where a new account stands in its first-run wizard: the enterprise it sets up and each step.
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zibo::store {

enum class OnboardingStep { Enterprise, Invite, Environment };

struct Onboarding {
  std::int64_t userId = 0;
  std::optional<std::int64_t> enterpriseId;
  std::string enterpriseStep = "pending";  // pending, completed or ignore
  std::string inviteStep = "pending";
  std::string environmentStep = "pending";
  std::optional<std::string> connectionInviteUuid;  // the invitation the account signed up through
  std::optional<std::string> completedAt;
};

class OnboardingRepository {
 public:
  explicit OnboardingRepository(Database& db) : db_(db) {}

  // Starts the wizard for a new account (nothing happens when one exists).
  void start(std::int64_t userId, const std::optional<std::string>& connectionInviteUuid);
  std::optional<Onboarding> find(std::int64_t userId);
  void setEnterprise(std::int64_t userId, std::int64_t enterpriseId);
  void markStep(std::int64_t userId, OnboardingStep step, const std::string& state);
  void clearConnectionInvite(std::int64_t userId);
  void complete(std::int64_t userId);

 private:
  Database& db_;
};

}  // namespace zibo::store
