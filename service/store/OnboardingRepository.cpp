/*
 * Keeps one onboardings row per user, from the start of the wizard to its completion. start has to
 * run first: the other writers are plain updates by user id, so for a user without a row they
 * change nothing and report nothing. Steps and completion are independent here: marking steps does
 * not complete the wizard, and complete does not look at them.
 */
#include "store/OnboardingRepository.h"

#include "store/Clock.h"

namespace zibo::store {

namespace {

// A column name cannot be a bound parameter, so markStep joins it into the SQL text; it comes from
// these fixed literals alone. A value outside the enum falls back to the enterprise step.
const char* stepColumn(OnboardingStep step) {
  switch (step) {
    case OnboardingStep::Enterprise: return "enterprise_step";
    case OnboardingStep::Invite: return "invite_step";
    case OnboardingStep::Environment: return "environment_step";
  }
  return "enterprise_step";
}

}  // namespace

void OnboardingRepository::start(std::int64_t userId, const std::optional<std::string>& connectionInviteUuid) {
  const auto now = nowTimestamp();
  // A second start keeps the row as it is, with its steps and the invitation of the first call,
  // even when another is passed.
  auto q = db_.prepare("INSERT INTO onboardings (user_id, connection_invite_uuid, created_at, updated_at) "
                      "VALUES (?, ?, ?, ?) ON CONFLICT (user_id) DO NOTHING");
  q->bind(1, userId);
  if (connectionInviteUuid) q->bind(2, *connectionInviteUuid);
  else q->bind(2);
  q->bind(3, now);
  q->bind(4, now);
  q->exec();
}

std::optional<Onboarding> OnboardingRepository::find(std::int64_t userId) {
  auto q = db_.prepare("SELECT user_id, enterprise_id, enterprise_step, invite_step, environment_step, "
                      "connection_invite_uuid, completed_at FROM onboardings WHERE user_id = ?");
  q->bind(1, userId);
  if (!q->executeStep()) return std::nullopt;
  Onboarding o;
  o.userId = q->getColumn(0).getInt64();
  if (!q->getColumn(1).isNull()) o.enterpriseId = q->getColumn(1).getInt64();
  o.enterpriseStep = q->getColumn(2).getString();
  o.inviteStep = q->getColumn(3).getString();
  o.environmentStep = q->getColumn(4).getString();
  if (!q->getColumn(5).isNull()) o.connectionInviteUuid = q->getColumn(5).getString();
  if (!q->getColumn(6).isNull()) o.completedAt = q->getColumn(6).getString();
  return o;
}

void OnboardingRepository::setEnterprise(std::int64_t userId, std::int64_t enterpriseId) {
  auto q = db_.prepare("UPDATE onboardings SET enterprise_id = ?, updated_at = ? WHERE user_id = ?");
  q->bind(1, enterpriseId);
  q->bind(2, nowTimestamp());
  q->bind(3, userId);
  q->exec();
}

// The state is stored as given, so it is up to the caller to pass one of the known words.
void OnboardingRepository::markStep(std::int64_t userId, OnboardingStep step, const std::string& state) {
  auto q = db_.prepare(std::string("UPDATE onboardings SET ") + stepColumn(step) +
                                     " = ?, updated_at = ? WHERE user_id = ?");
  q->bind(1, state);
  q->bind(2, nowTimestamp());
  q->bind(3, userId);
  q->exec();
}

void OnboardingRepository::clearConnectionInvite(std::int64_t userId) {
  auto q = db_.prepare("UPDATE onboardings SET connection_invite_uuid = NULL, updated_at = ? WHERE user_id = ?");
  q->bind(1, nowTimestamp());
  q->bind(2, userId);
  q->exec();
}

void OnboardingRepository::complete(std::int64_t userId) {
  const auto now = nowTimestamp();
  // The first completion time stays when this runs again; only updated_at moves.
  auto q = db_.prepare("UPDATE onboardings SET completed_at = COALESCE(completed_at, ?), updated_at = ? WHERE user_id = ?");
  q->bind(1, now);
  q->bind(2, now);
  q->bind(3, userId);
  q->exec();
}

}  // namespace zibo::store
