/*
 * Decides where an account stands in the first-run wizard, how that is told to the client and
 * which actions may run. It touches neither database nor request: the facts come in, and the stage
 * is worked out from them each time. The status body and the endpoints' refusals both build on
 * that stage, so reordering the tests in onboardingStage changes what clients see and what they
 * may send.
 */
#include "api/onboarding/OnboardingStatus.h"

namespace zibo::api {

namespace {

// An ignored step counts as done. Other text, the empty string included, counts as open.
bool isDone(const std::string& step) { return step == "completed" || step == "ignore"; }

}  // namespace

OnboardingStage onboardingStage(const OnboardingFacts& facts) {
  const auto& o = facts.onboarding;
  if (!o || o->completedAt) return OnboardingStage::Completed;
  // Someone who already works in another enterprise is not held in the wizard, unless they are
  // looking at the enterprise it sets up.
  if (facts.worksElsewhere && !facts.scopedToWizardEnterprise) return OnboardingStage::Completed;
  // Steps are tested in wizard order and the first open one wins: with invitations open and the
  // environment done, the stage is InviteMember. An enterprise step marked done without an
  // enterprise id also leads back to the first stage.
  if (!isDone(o->enterpriseStep) || !o->enterpriseId) return OnboardingStage::UpdateEnterprise;
  if (!isDone(o->inviteStep)) return OnboardingStage::InviteMember;
  if (!isDone(o->environmentStep)) return OnboardingStage::CreateEnvironment;
  return OnboardingStage::AwaitingCompletion;
}

const char* stageName(OnboardingStage stage) {
  switch (stage) {
    case OnboardingStage::UpdateEnterprise: return "update_enterprise";
    case OnboardingStage::InviteMember: return "invite_member";
    case OnboardingStage::CreateEnvironment: return "create_environment";
    // Both stages share a name, so a client tells them apart by is_completed, or by the
    // "completed" member, which is "pending" while only the final confirmation is due.
    case OnboardingStage::AwaitingCompletion:
    case OnboardingStage::Completed: return "completed";
  }
  return "completed";
}

nlohmann::json onboardingStatusBody(const OnboardingFacts& facts) {
  const auto stage = onboardingStage(facts);
  const bool completed = stage == OnboardingStage::Completed;
  const auto& o = facts.onboarding;
  // Once the wizard counts as completed, each step is reported so whatever the row holds, for
  // example an open invite step of an account that works elsewhere.
  auto step = [&](const std::string& value) { return completed ? std::string("completed") : value; };
  return {
      {"is_completed", completed},
      {"onboarding", {{"stage", stageName(stage)}}},
      {"next_stage", stageName(stage)},
      {"completed", completed                                       ? nlohmann::json("completed")
                    : stage == OnboardingStage::AwaitingCompletion ? nlohmann::json("pending")
                                                                   : nlohmann::json(nullptr)},
      {"update_enterprise", step(o ? o->enterpriseStep : "completed")},
      {"invite_member", step(o ? o->inviteStep : "completed")},
      {"create_environment", step(o ? o->environmentStep : "completed")},
  };
}

std::optional<std::string> refusalFor(OnboardingAction action, OnboardingStage stage,
                                      const std::optional<store::Onboarding>& onboarding) {
  if (stage == OnboardingStage::Completed) {
    if (action == OnboardingAction::Complete) return std::nullopt;  // a repeated completion is harmless
    return "O onboarding já foi concluído.";
  }
  switch (action) {
    case OnboardingAction::SaveEnterprise: return std::nullopt;
    case OnboardingAction::InviteMembers:
    case OnboardingAction::SkipInvite:
    case OnboardingAction::CreateEnvironment:
      // Beyond the enterprise, order is not enforced: an environment may be created while the
      // stage is still InviteMember, and a finished step may be sent again.
      if (stage == OnboardingStage::UpdateEnterprise || !onboarding || !onboarding->enterpriseId)
        return "Crie a empresa antes desta etapa.";
      return std::nullopt;
    case OnboardingAction::Complete:
      if (stage != OnboardingStage::AwaitingCompletion) return "Conclua as etapas do onboarding antes de finalizar.";
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace zibo::api
