#pragma once
// A local stand-in for the GIF search service the composer calls, answering its search and
// trending requests the way the provider does, so that GIFs work with no outside network:
//   GET /gif-service/v1/{key}/gifs/search?q=&per_page=&page=
//   GET /gif-service/v1/{key}/gifs/trending?per_page=&page=
//   GET /gif-service/files/{slug}-{size}.gif
// The key is a setting (--gif-key); it stands in for an outside service, so no session is asked.
#include "api/ServiceContext.h"
#include "http/Router.h"

namespace zibo::api {

void registerGifEndpoints(http::Router& router, ServiceContext& ctx);

}  // namespace zibo::api
