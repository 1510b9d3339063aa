/*
 * Publishes environment changes to the enterprise's channel, the environment's own channel or a
 * single user's. Callers write to the store first, because who may still read is judged here from
 * the stored state. Where a change can take reading away, recheckAccess follows the publish for
 * each user concerned.
 */
#include "api/environments/EnvironmentEvents.h"

#include "api/enterprises/EnterpriseAccess.h"
#include "api/environments/EnvironmentAccess.h"
#include "api/environments/EnvironmentRecords.h"

namespace zibo::api {

std::string environmentChannel(const store::Environment& environment) {
  return enterpriseChannel(environment.enterpriseId) + ".environment." + std::to_string(environment.id);
}

void announceEnvironmentUpdated(ServiceContext& ctx, const store::Environment& environment) {
  ctx.broadcaster.publish({enterpriseChannel(environment.enterpriseId)}, "environment.updated",
                          {{"environment", environmentChannelRecord(ctx, environment)}});
}

void announcePermission(ServiceContext& ctx, const store::Environment& environment, std::int64_t userId,
                        const std::optional<std::string>& role) {
  ctx.broadcaster.publish({environmentChannel(environment), userChannel(userId)}, "environment.permission.updated",
                          {{"environment_id", environment.id},
                           {"user_id", userId},
                           {"role_environment", role ? nlohmann::json(*role) : nlohmann::json(nullptr)}});
  // The notice is on its way first; only then does the socket leave what it may no longer hear.
  ctx.broadcaster.recheckAccess(userId);
}

void announceTurnedPrivate(ServiceContext& ctx, const store::Environment& environment) {
  for (const auto& member : ctx.enterprises.members(environment.enterpriseId))
    if (!mayReadEnvironment(ctx, member.userId, environment.enterpriseId, environment.id))
      announcePermission(ctx, environment, member.userId, std::nullopt);
}

void announceDeleted(ServiceContext& ctx, const store::Environment& environment) {
  announceEnvironmentUpdated(ctx, environment);
  // Everyone is rechecked, owners included, because mayReadEnvironment refuses a deleted
  // environment to any user.
  for (const auto& member : ctx.enterprises.members(environment.enterpriseId)) ctx.broadcaster.recheckAccess(member.userId);
}

}  // namespace zibo::api
