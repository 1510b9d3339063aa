#pragma once
// What an environment's changes tell the open pages, over realtime:
//  - `environment.updated` on the enterprise channel after each change, with nothing that
//    differs per person (environmentChannelRecord);
//  - `environment.permission.updated` (`environment_id`, `user_id`, `role_environment`, null
//    once the person may no longer read it) on the environment's channel and the person's own,
//    sent before the person's sockets lose the channels they may no longer hear.
#include "api/ServiceContext.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zibo::api {

// private-enterprise.{enterprise}.environment.{environment}
std::string environmentChannel(const store::Environment& environment);

void announceEnvironmentUpdated(ServiceContext& ctx, const store::Environment& environment);
// `role` none: the person lost the environment.
void announcePermission(ServiceContext& ctx, const store::Environment& environment, std::int64_t userId,
                        const std::optional<std::string>& role);
// After an environment turned private: every member of the enterprise who no longer reads it
// hears so, and leaves its channel.
void announceTurnedPrivate(ServiceContext& ctx, const store::Environment& environment);
// After a deletion: the enterprise's lists drop it, and nobody stays on its channel.
void announceDeleted(ServiceContext& ctx, const store::Environment& environment);

}  // namespace zibo::api
