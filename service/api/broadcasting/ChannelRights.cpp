/*
 * Decides channel access by parsing the name into a type and ids, then applying that type's rule.
 * A name that does not parse is refused. Rights are looked up at each call, so a lost membership
 * counts at the next check.
 */
#include "api/broadcasting/ChannelRights.h"

#include "api/chats/ChatEndpoints.h"
#include "api/environments/EnvironmentAccess.h"
#include "realtime/ChannelName.h"

namespace zibo::api {

using realtime::AppChannel;

bool mayJoinChannel(ServiceContext& ctx, std::int64_t userId, const std::string& channel) {
  auto parsed = realtime::parseAppChannel(channel);
  if (!parsed) return false;
  // A lambda, so that the membership is looked up only for the types that need it.
  auto isMember = [&] { return ctx.enterprises.membership(parsed->enterpriseId, userId).has_value(); };
  switch (parsed->type) {
    case AppChannel::Type::User: return parsed->userId == userId;
    case AppChannel::Type::Enterprise:
    case AppChannel::Type::EnterprisePresence: return isMember();
    case AppChannel::Type::EnterpriseUser: return parsed->userId == userId && isMember();
    case AppChannel::Type::Environment:
      return mayReadEnvironment(ctx, userId, parsed->enterpriseId, parsed->environmentId);
    case AppChannel::Type::WhatsAppConversation: return false;  // no conversations are served yet
    case AppChannel::Type::Chat: return mayListenToChat(ctx, userId, parsed->enterpriseId, parsed->chatId);
  }
  return false;
}

}  // namespace zibo::api
