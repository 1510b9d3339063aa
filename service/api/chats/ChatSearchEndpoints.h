#pragma once
// Chat search: messages found by their text in the chats the caller may open, per chat or
// across the enterprise.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerChatSearchEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
