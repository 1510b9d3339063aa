#pragma once
// GET /link-preview: the title, description, image, site name and icon of a web page, for
// the preview cards under messages. The service fetches the page itself, through the guarded
// fetcher, on the fetch threads (never the workers), a few at a time per caller (FetchGate).
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerLinkPreviewEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
