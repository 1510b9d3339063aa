#pragma once
// Team chats: the user's chat list and directory, one chat, the environment chat,
// favourites, hiding and listing, the sidebar arrangement, direct chats and typing.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerChatEndpoints(http::Router& router, ServiceContext& ctx);

// Whether the user may listen on the chat's realtime channel: someone who takes part in it, as a
// member of its enterprise or as a partner's guest (PartnerAccess.h), or a member who reaches
// its environment, for an environment chat.
bool mayListenToChat(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId, std::int64_t chatId);

}  // namespace zibo::api
