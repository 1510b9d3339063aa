#include "api/broadcasting/BroadcastingEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/broadcasting/ChannelRights.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "realtime/ChannelName.h"
#include "realtime/Signature.h"

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;

namespace {

Reply authorise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto socketId = http::requireString(request.body, "socket_id", 40);
  auto channel = http::requireString(request.body, "channel_name", 200);
  if (!realtime::isValidSocketId(socketId)) throw ApiError::invalidField("socket_id", "socket_id inválido.");
  if (!realtime::isValidChannelName(channel) || realtime::channelKind(channel) == realtime::ChannelKind::Public)
    throw ApiError::invalidField("channel_name", "Canal inválido.");
  if (!mayJoinChannel(ctx, caller.user.id, channel)) throw ApiError::forbidden("Você não pode ouvir este canal.");

  // The grant names the token, so that ending it (sign-out, a password change) ends the grant.
  const auto token = ctx.tokens.findValid(caller.token);
  if (!token) throw ApiError::unauthenticated();
  ctx.broadcaster.grantChannel(socketId, channel, {caller.user.id, token->id, token->expiresAt});
  const auto& key = ctx.config.appKey;
  const auto& secret = ctx.config.appSecret;
  if (realtime::channelKind(channel) == realtime::ChannelKind::Presence) {
    // A text id: the member list's keys are texts, so arrivals and the list compare alike.
    nlohmann::json member = {
        {"user_id", std::to_string(caller.user.id)},
        {"user_info",
         {{"id", caller.user.id},
          {"name", caller.user.name},
          {"profile_photo_path", publicFileUrl(ctx.config, caller.user.profilePhotoPath)},
          {"color", caller.user.color},
          {"status", caller.user.status}}},
    };
    // Names stored before text fields were checked may hold invalid UTF-8.
    const auto channelData = member.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return {200, {{"auth", realtime::channelAuth(key, secret, socketId, channel, channelData)},
                  {"channel_data", channelData}}};
  }
  return {200, {{"auth", realtime::channelAuth(key, secret, socketId, channel)}}};
}

}  // namespace

void registerBroadcastingEndpoints(http::Router& router, ServiceContext& ctx) {
  router.add(http::beast_http::verb::post, "/broadcasting/auth", [&ctx](ApiRequest& r) { return authorise(ctx, r); });
}

}  // namespace zibo::api
