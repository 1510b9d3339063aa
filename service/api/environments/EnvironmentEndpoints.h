#pragma once
// Environments of an enterprise: listing and reading them, creating one with its columns,
// editing, deleting (to the trash), privacy and member-only mode, field visibility, the star,
// and the readers' lists of tags, mentionable people and card creators.
#include "api/ServiceContext.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "http/Router.h"

#include <nlohmann/json.hpp>

namespace zibo::api {

inline constexpr std::size_t kMaxStagesPerEnvironment = 20;

// Checks and fills the fields every environment has (`name`, `photo`, `color`, `permission`).
store::NewEnvironment environmentFromBody(const nlohmann::json& body);
// The stages of `pipelines` (each `name`, optional `color` and `photo`, in `sort` order); at
// least one unless `noneAllowed`, where an absent list is none.
std::vector<store::NewPipeline> stagesFromBody(const nlohmann::json& body, bool noneAllowed = false);

void registerEnvironmentEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
