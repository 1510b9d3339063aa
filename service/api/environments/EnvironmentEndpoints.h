#pragma once
// Environments of an enterprise: creating one (with its stages when the caller gives them) and
// the record the client reads.
#include "api/ServiceContext.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "http/Router.h"

#include <nlohmann/json.hpp>

namespace zibo::api {

inline constexpr std::size_t kMaxStagesPerEnvironment = 20;

// Checks and fills the fields every environment has (`name`, `photo`, `color`, `permission`).
store::NewEnvironment environmentFromBody(const nlohmann::json& body);
// The stages of `pipelines` (each `name`, optional `color` and `photo`, in `sort` order).
std::vector<store::NewPipeline> stagesFromBody(const nlohmann::json& body);

// Creates it for the enterprise, the creator as its owner, and tells the enterprise's pages.
store::Environment createEnvironment(ServiceContext& ctx, const MemberOf& creator, store::NewEnvironment environment);
// The enterprise's pages refresh their environment lists.
void announceEnvironment(ServiceContext& ctx, const store::Environment& environment, std::int64_t viewerId);

nlohmann::json environmentRecord(ServiceContext& ctx, const store::Environment& environment, std::int64_t viewerId);

void registerEnvironmentEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
