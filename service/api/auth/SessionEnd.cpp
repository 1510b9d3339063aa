/*
 * Each function revokes in the store first and passes that call's result to the broadcaster, which
 * drops the channels granted under those tokens.
 */
#include "api/auth/SessionEnd.h"

namespace zibo::api {

void endSession(ServiceContext& ctx, const std::string& plainToken) {
  ctx.broadcaster.revokeTokens(ctx.tokens.revoke(plainToken));
}

void endAllSessions(ServiceContext& ctx, std::int64_t userId) {
  ctx.broadcaster.revokeTokens(ctx.tokens.revokeAllOf(userId));
}

void endOtherSessions(ServiceContext& ctx, std::int64_t userId, const std::string& keptPlainToken) {
  ctx.broadcaster.revokeTokens(ctx.tokens.revokeAllOfExcept(userId, keptPlainToken));
}

}  // namespace zibo::api
