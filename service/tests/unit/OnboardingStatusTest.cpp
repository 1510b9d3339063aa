/*
 * Checks how stored onboarding steps turn into a stage and what follows from it. onboardingStage
 * derives the stage from the facts, refusalFor decides whether an action may run at that stage,
 * and onboardingStatusBody puts the facts into JSON for the client. The facts are an optional row
 * plus two flags.
 */
#include "api/onboarding/OnboardingStatus.h"

#include <gtest/gtest.h>

using namespace zibo::api;
using zibo::store::Onboarding;

namespace {

// Leaves completedAt unset, so even a row with three completed steps is not finished yet. Passing
// false for hasEnterprise leaves enterpriseId empty whatever the enterprise step says, which
// allows the inconsistent row tested below.
Onboarding row(const char* enterprise, const char* invite, const char* environment, bool hasEnterprise = true) {
  Onboarding o;
  o.userId = 1;
  if (hasEnterprise) o.enterpriseId = 7;
  o.enterpriseStep = enterprise;
  o.inviteStep = invite;
  o.environmentStep = environment;
  return o;
}

// The two flags are filled in by position and have the same type, so the compiler would not notice
// if they were swapped.
OnboardingFacts factsOf(std::optional<Onboarding> o, bool worksElsewhere = false, bool scoped = false) {
  return {std::move(o), worksElsewhere, scoped};
}

}  // namespace

TEST(OnboardingStatus, StageFollowsTheFirstStepNotDone) {
  // The same three steps without completedAt give AwaitingCompletion; the timestamp alone makes
  // the difference.
  Onboarding done = row("completed", "completed", "completed");
  done.completedAt = "2024-01-01 00:00:00";
  struct Case {
    const char* name;
    OnboardingFacts facts;
    OnboardingStage stage;
  };
  // The enterprise step counts as done only with an enterprise id as well, so "completed" without
  // one stays at UpdateEnterprise. An invite step of "ignore" counts as done. Working elsewhere
  // ends the wizard, unless the scoped flag is set too: then the row's own steps decide again,
  // giving InviteMember in the last case.
  const Case cases[] = {
      {"no wizard at all (older accounts)", factsOf(std::nullopt), OnboardingStage::Completed},
      {"fresh account", factsOf(row("pending", "pending", "pending", false)), OnboardingStage::UpdateEnterprise},
      {"enterprise step done without an enterprise", factsOf(row("completed", "pending", "pending", false)),
       OnboardingStage::UpdateEnterprise},
      {"enterprise saved", factsOf(row("completed", "pending", "pending")), OnboardingStage::InviteMember},
      {"invites ignored", factsOf(row("completed", "ignore", "pending")), OnboardingStage::CreateEnvironment},
      {"all steps done", factsOf(row("completed", "completed", "completed")), OnboardingStage::AwaitingCompletion},
      {"completed", factsOf(done), OnboardingStage::Completed},
      {"works in another enterprise", factsOf(row("pending", "pending", "pending", false), true),
       OnboardingStage::Completed},
      {"works elsewhere but looks at the wizard's enterprise", factsOf(row("completed", "pending", "pending"), true, true),
       OnboardingStage::InviteMember},
  };
  for (const auto& c : cases) EXPECT_EQ(onboardingStage(c.facts), c.stage) << c.name;
}

TEST(OnboardingStatus, EachStageAllowsItsSteps) {
  using A = OnboardingAction;
  using S = OnboardingStage;
  const auto withEnterprise = std::optional<Onboarding>(row("completed", "pending", "pending"));
  const auto withoutEnterprise = std::optional<Onboarding>(row("pending", "pending", "pending", false));
  struct Case {
    S stage;
    A action;
    bool allowed;
  };
  // Being at a stage does not lock the steps around it: at InviteMember the enterprise can be
  // saved again, and an environment can be created without any invite. Complete is refused until
  // AwaitingCompletion. It is still accepted at Completed, so finishing twice is no error, while
  // the other actions listed for that stage are refused.
  const Case cases[] = {
      {S::UpdateEnterprise, A::SaveEnterprise, true},     {S::UpdateEnterprise, A::InviteMembers, false},
      {S::UpdateEnterprise, A::SkipInvite, false},        {S::UpdateEnterprise, A::CreateEnvironment, false},
      {S::UpdateEnterprise, A::Complete, false},          {S::InviteMember, A::SaveEnterprise, true},
      {S::InviteMember, A::InviteMembers, true},          {S::InviteMember, A::SkipInvite, true},
      {S::InviteMember, A::CreateEnvironment, true},      {S::InviteMember, A::Complete, false},
      {S::CreateEnvironment, A::InviteMembers, true},     {S::CreateEnvironment, A::CreateEnvironment, true},
      {S::CreateEnvironment, A::Complete, false},         {S::AwaitingCompletion, A::CreateEnvironment, true},
      {S::AwaitingCompletion, A::Complete, true},         {S::Completed, A::SaveEnterprise, false},
      {S::Completed, A::InviteMembers, false},            {S::Completed, A::CreateEnvironment, false},
      {S::Completed, A::Complete, true},
  };
  for (const auto& c : cases) {
    // refusalFor gets the stage and the row separately, so the row has to fit. The later stages
    // share one row that has an enterprise, though its steps do not match each stage.
    const auto& onboarding = c.stage == S::UpdateEnterprise ? withoutEnterprise : withEnterprise;
    // refusalFor returns a value when it refuses, so an empty result means allowed, hence the
    // negation.
    EXPECT_EQ(!refusalFor(c.action, c.stage, onboarding).has_value(), c.allowed)
        << "stage " << static_cast<int>(c.stage) << " action " << static_cast<int>(c.action);
  }
}

TEST(OnboardingStatus, BodyTellsTheClientTheStageAndEachStep) {
  auto body = onboardingStatusBody(factsOf(row("completed", "ignore", "pending")));
  EXPECT_EQ(body["is_completed"], false);
  EXPECT_EQ(body["next_stage"], "create_environment");
  EXPECT_EQ(body["onboarding"]["stage"], "create_environment");
  EXPECT_EQ(body["invite_member"], "ignore");
  // Null means that steps are still open; the value turns to "pending" once finishing is all that
  // is left.
  EXPECT_TRUE(body["completed"].is_null());

  auto waiting = onboardingStatusBody(factsOf(row("completed", "completed", "completed")));
  // All steps are done but completedAt is unset, so the client sees "completed" as both pending
  // and next. A client must read is_completed, not next_stage, to know that onboarding is over.
  EXPECT_EQ(waiting["completed"], "pending");
  EXPECT_EQ(waiting["next_stage"], "completed");

  // Without a row there are no steps to read, and yet each step must be reported as done.
  auto done = onboardingStatusBody(factsOf(std::nullopt));
  EXPECT_EQ(done["is_completed"], true);
  EXPECT_EQ(done["create_environment"], "completed");
}
