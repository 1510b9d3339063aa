#pragma once
// Reads what the onboarding status depends on for one account.
#include "api/ServiceContext.h"
#include "api/onboarding/OnboardingStatus.h"
#include "http/Request.h"

#include <optional>

namespace zibo::api {

// The enterprise an unfinished wizard is setting up, while it exists.
std::optional<std::int64_t> enterpriseBeingSetUp(ServiceContext& ctx, std::int64_t userId);

// `request` gives the scope (X-Enterprise-Id) when there is one.
OnboardingFacts onboardingFactsOf(ServiceContext& ctx, const store::User& user, const http::ApiRequest* request);

}  // namespace zibo::api
