#pragma once
// GET /link-preview: the title, description, image, site name and icon of a web page, for
// the preview cards under messages. The service fetches the page itself, on a worker
// thread, through the guarded fetcher.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerLinkPreviewEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
