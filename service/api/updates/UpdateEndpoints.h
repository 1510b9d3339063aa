#pragma once
// What installed desktop apps ask about releases, without signing in:
// GET /desktop/updates/{target}-{arch}/{version}: 204 when nothing newer is published for that
//   platform, else the release manifest {version, notes, pub_date, platforms: {key: {url, signature}}};
// GET /releases/latest: the newest published release per platform, and `is_critical` of the
//   newest release overall.
#include "api/ServiceContext.h"
#include "http/Router.h"
#include "store/ReleaseRepository.h"

#include <optional>

namespace zibo::api {

void registerUpdateEndpoints(http::Router& router, ServiceContext& ctx);

// The newest published release that has an asset for `platform`, if any.
std::optional<store::Release> newestReleaseFor(const std::vector<store::Release>& published, const std::string& platform);

}  // namespace zibo::api
