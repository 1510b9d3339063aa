#pragma once
// The wizard's stage machine: where a new account stands, what the client is told, and which
// step may be sent at each stage.
#include "store/OnboardingRepository.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace zibo::api {

enum class OnboardingStage { UpdateEnterprise, InviteMember, CreateEnvironment, AwaitingCompletion, Completed };

// What the status depends on besides the stored row.
struct OnboardingFacts {
  std::optional<store::Onboarding> onboarding;  // none for accounts that never went through it
  // The account belongs to an enterprise other than the one its wizard sets up. A deleted one
  // counts: its members are past the wizard, and its owner may restore it from the list.
  bool worksElsewhere = false;
  // The request is scoped to the enterprise the wizard sets up.
  bool scopedToWizardEnterprise = false;
};

OnboardingStage onboardingStage(const OnboardingFacts& facts);
const char* stageName(OnboardingStage stage);

// The body of GET onboarding/status.
nlohmann::json onboardingStatusBody(const OnboardingFacts& facts);

enum class OnboardingAction { SaveEnterprise, InviteMembers, SkipInvite, CreateEnvironment, Complete };

// Whether the action may run at this stage; the error message when it may not.
std::optional<std::string> refusalFor(OnboardingAction action, OnboardingStage stage,
                                      const std::optional<store::Onboarding>& onboarding);

}  // namespace zibo::api
