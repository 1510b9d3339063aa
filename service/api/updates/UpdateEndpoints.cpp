/*
 * Answers installed desktop apps that ask whether a newer release exists, and lists the newest
 * release for each platform. Both routes read the published releases afresh on each request and
 * choose among them with newestReleaseFor, which compares parsed versions instead of relying on
 * the order of the list. Neither route asks who the caller is.
 */
#include "api/updates/UpdateEndpoints.h"

#include "api/Records.h"
#include "api/updates/ReleaseVersion.h"
#include "http/ApiError.h"

#include <memory>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;

namespace {

// "yyyy-MM-dd HH:mm:ss" (UTC) as an RFC 3339 date-time.
std::string rfc3339(const std::string& timestamp) {
  auto out = timestamp;
  // The date takes the first ten characters, so index 10 is the gap before the time. Text without
  // a space there keeps its form and just gains the Z.
  if (out.size() > 10 && out[10] == ' ') out[10] = 'T';
  return out + "Z";
}

// The result points into the given release and is valid only as long as that release is.
const store::ReleaseAsset* assetFor(const store::Release& release, const std::string& platform) {
  for (const auto& asset : release.assets)
    if (asset.target == platform) return &asset;
  return nullptr;
}

// A file in the uploads folder takes precedence over a recorded address.
std::string downloadUrl(const ServiceContext& ctx, const store::ReleaseAsset& asset) {
  return asset.filePath.empty() ? asset.url : publicFileUrl(ctx.config, asset.filePath);
}

// When either version cannot be parsed there is no ranking, and that counts as not newer.
bool newer(const store::Release& a, const store::Release& b) {
  return compareReleaseVersions(a.version, b.version).value_or(0) > 0;
}

Reply manifest(ServiceContext& ctx, store::ReleaseRepository& releases, ApiRequest& request) {
  const auto& platform = request.param("platform");
  const auto& running = request.param("version");
  if (platform.find('-') == std::string::npos) throw ApiError::notFound("Plataforma desconhecida.");
  if (!isReleaseVersion(running)) throw ApiError::invalidField("version", "Versão inválida.");

  const auto release = newestReleaseFor(releases.published(), platform);
  // No release for the platform, the same version and an older one all end here: an app running
  // 1.2.0 is not offered 1.1.0.
  if (!release || compareReleaseVersions(release->version, running).value_or(0) <= 0) return {204, nullptr};
  // Not null, because newestReleaseFor returns only a release that has an asset for this platform.
  const auto* asset = assetFor(*release, platform);
  return {200,
          {{"version", release->version},
           {"notes", release->notes},
           {"pub_date", rfc3339(release->publishedAt.value_or(release->createdAt))},
           {"platforms", {{platform, {{"url", downloadUrl(ctx, *asset)}, {"signature", asset->signature}}}}}}};
}

Reply latest(ServiceContext& ctx, store::ReleaseRepository& releases) {
  // Kept in a local because newest points into it until the body is finished.
  const auto published = releases.published();
  nlohmann::json body = nlohmann::json::object();
  const store::Release* newest = nullptr;
  for (const auto& release : published) {
    if (!newest || newer(release, *newest)) newest = &release;
    for (const auto& asset : release.assets) {
      // Lists an asset only when its release is the newest for that target. If 1.2.0 has only a
      // Linux archive and 1.1.0 has Linux and Windows, Linux is taken from 1.2.0 and Windows from
      // 1.1.0.
      if (auto current = newestReleaseFor(published, asset.target); !current || current->id != release.id) continue;
      body[asset.target] = {{"version", release.version},
                            {"published_at", release.publishedAt ? nlohmann::json(*release.publishedAt) : nullptr},
                            {"download_url", downloadUrl(ctx, asset)},
                            {"is_critical", release.isCritical}};
    }
  }
  // The desktop app reads only this member: whether the newest release must be installed.
  body["is_critical"] = newest != nullptr && newest->isCritical;
  return {200, body};
}

}  // namespace

// Releases with an unreadable version are passed over, so each comparison has a real ranking. On a
// tie the earlier entry stays. The result is a copy, which lets a caller pass a temporary list.
std::optional<store::Release> newestReleaseFor(const std::vector<store::Release>& published, const std::string& platform) {
  const store::Release* best = nullptr;
  for (const auto& release : published) {
    if (!assetFor(release, platform) || !isReleaseVersion(release.version)) continue;
    if (!best || newer(release, *best)) best = &release;
  }
  return best ? std::optional<store::Release>(*best) : std::nullopt;
}

void registerUpdateEndpoints(http::Router& router, ServiceContext& ctx) {
  // Shared by both handlers, which keep the repository alive after this function returns. ctx is
  // held by reference and must outlive them.
  auto releases = std::make_shared<store::ReleaseRepository>(ctx.db);
  router.add(http::beast_http::verb::get, "/desktop/updates/{platform}/{version}",
             [&ctx, releases](ApiRequest& r) { return manifest(ctx, *releases, r); });
  router.add(http::beast_http::verb::get, "/releases/latest",
             [&ctx, releases](ApiRequest&) { return latest(ctx, *releases); });
}

}  // namespace zibo::api
