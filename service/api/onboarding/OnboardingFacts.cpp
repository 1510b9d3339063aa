/*
 * Loads one account's wizard row and memberships from the database into the facts the stage
 * machine decides on, and tells which enterprise an unfinished wizard is still setting up.
 */
#include "api/onboarding/OnboardingFacts.h"

#include "http/BearerAuth.h"

namespace zibo::api {

std::optional<std::int64_t> enterpriseBeingSetUp(ServiceContext& ctx, std::int64_t userId) {
  auto onboarding = ctx.onboardings.find(userId);
  if (!onboarding || onboarding->completedAt || !onboarding->enterpriseId) return std::nullopt;
  if (!ctx.enterprises.findById(*onboarding->enterpriseId)) return std::nullopt;
  return onboarding->enterpriseId;
}

OnboardingFacts onboardingFactsOf(ServiceContext& ctx, const store::User& user, const http::ApiRequest* request) {
  OnboardingFacts facts;
  facts.onboarding = ctx.onboardings.find(user.id);
  // Zero stands for no enterprise yet: membership of any enterprise then counts as working
  // elsewhere, and the scope check below is skipped.
  const std::int64_t wizardEnterprise =
      facts.onboarding && facts.onboarding->enterpriseId ? *facts.onboarding->enterpriseId : 0;
  facts.worksElsewhere = ctx.enterprises.hasMembershipIncludingDeleted(user.id, wizardEnterprise);
  if (request && wizardEnterprise != 0) {
    if (auto scope = http::tenantScope(*request).enterpriseUuid) {
      auto scoped = ctx.enterprises.findByUuid(*scope);
      facts.scopedToWizardEnterprise = scoped && scoped->id == wizardEnterprise;
    }
  }
  return facts;
}

}  // namespace zibo::api
