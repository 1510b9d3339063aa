#pragma once
// The messages of a chat: history in pages, sending (with the sender's nonce), editing and
// deleting within the edit window, reactions, forwarding, read marks and the files list.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerMessageEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
