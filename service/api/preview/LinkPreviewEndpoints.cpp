#include "api/preview/LinkPreviewEndpoints.h"

#include "api/CurrentUser.h"
#include "http/ApiError.h"
#include "preview/PageFetcher.h"
#include "preview/PageMeta.h"

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;

namespace {

nlohmann::json addressOrNull(const std::optional<preview::WebAddress>& address) {
  return address ? nlohmann::json(address->text()) : nlohmann::json(nullptr);
}

// Runs on a worker thread: only the request's own values and the settings are used here.
Reply previewOf(const preview::WebAddress& address, const preview::AddressPolicy& policy,
                const preview::FetchLimits& limits) {
  auto page = preview::fetchPage(address, policy, limits);
  if (page.outcome == preview::FetchOutcome::Refused)
    throw ApiError::invalidField("url", "Este endereço não pode ser visualizado.");
  // A page that cannot be reached or read has no preview: an empty card, not a failed request
  // (on a machine without outside network every link is such a page).
  const bool fetched = page.outcome == preview::FetchOutcome::Fetched;
  nlohmann::json body = {{"url", fetched ? page.address.text() : address.text()}, {"title", ""}, {"description", ""},
                         {"siteName", ""}, {"image", nullptr}, {"favicon", nullptr}};
  if (!fetched) return {200, body};
  if (page.contentType.starts_with("image/")) {
    body["image"] = page.address.text();
  } else if (page.contentType == "text/html" || page.contentType == "application/xhtml+xml" || page.contentType.empty()) {
    auto meta = preview::readPageMeta(preview::asUtf8(page.body), page.address);
    body["title"] = meta.title;
    body["description"] = meta.description;
    body["siteName"] = meta.siteName;
    body["image"] = addressOrNull(meta.image);
    body["favicon"] = addressOrNull(meta.favicon);
  }
  return {200, body};
}

}  // namespace

void registerLinkPreviewEndpoints(http::Router& router, ServiceContext& ctx) {
  auto policy = std::make_shared<const preview::AddressPolicy>(ctx.config.linkPreviewAllowedAddresses);
  preview::FetchLimits limits;
  limits.timeout = std::chrono::milliseconds(ctx.config.linkPreviewTimeoutMs);
  router.addAsync(http::beast_http::verb::get, "/link-preview",
                  [&ctx, policy, limits](ApiRequest& request) -> boost::asio::awaitable<Reply> {
                    requireUser(ctx, request);
                    auto it = request.query.find("url");
                    auto address = it == request.query.end() ? std::nullopt : preview::parseWebAddress(it->second);
                    if (!address) throw ApiError::invalidField("url", "Informe um endereço http ou https.");
                    // The fetch waits on the network: a worker does it while this thread serves others.
                    auto fetching = [address = *address, policy, limits] { return previewOf(address, *policy, limits); };
                    auto reply = co_await ctx.workers.run(fetching);
                    co_return reply;
                  });
}

}  // namespace zibo::api
