#include "api/preview/LinkPreviewEndpoints.h"

#include "api/CurrentUser.h"
#include "http/ApiError.h"
#include "preview/FetchGate.h"
#include "preview/PageFetcher.h"
#include "preview/PageMeta.h"

#include <algorithm>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;

namespace {

nlohmann::json addressOrNull(const std::optional<preview::WebAddress>& address) {
  return address ? nlohmann::json(address->text()) : nlohmann::json(nullptr);
}

// A page that cannot be reached or read in time has no preview: an empty card, not a failed
// request (on a machine without outside network every link is such a page).
nlohmann::json emptyCard(const preview::WebAddress& address) {
  return {{"url", address.text()}, {"title", ""},     {"description", ""},
          {"siteName", ""},        {"image", nullptr}, {"favicon", nullptr}};
}

// Runs on a fetch thread: only the request's own values and the settings are used here.
Reply previewOf(const preview::WebAddress& address, const preview::AddressPolicy& policy,
                const preview::FetchLimits& limits) {
  auto page = preview::fetchPage(address, policy, limits);
  if (page.outcome == preview::FetchOutcome::Refused)
    throw ApiError::invalidField("url", "Este endereço não pode ser visualizado.");
  const bool fetched = page.outcome == preview::FetchOutcome::Fetched;
  auto body = emptyCard(fetched ? page.address : address);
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
  // As many fetches at once as there are fetch threads, so that none waits for a thread.
  preview::GateLimits gateLimits;
  gateLimits.fetches = ctx.pageFetchers.threads();
  auto gate = preview::FetchGate::create(gateLimits);
  const auto timeout = std::chrono::milliseconds(ctx.config.linkPreviewTimeoutMs);
  router.addAsync(http::beast_http::verb::get, "/link-preview",
                  [&ctx, policy, gate, timeout](ApiRequest& request) -> boost::asio::awaitable<Reply> {
                    auto caller = requireUser(ctx, request);
                    auto it = request.query.find("url");
                    auto address = it == request.query.end() ? std::nullopt : preview::parseWebAddress(it->second);
                    if (!address) throw ApiError::invalidField("url", "Informe um endereço http ou https.");
                    // The time cap counts from here: waiting for a turn uses it up too.
                    const auto deadline = std::chrono::steady_clock::now() + timeout;
                    auto entry = co_await gate->enter(caller.user.id, deadline);
                    if (entry.outcome == preview::FetchGate::Outcome::Busy)
                      throw ApiError::tooManyAttempts("Muitas prévias de links ao mesmo tempo. Tente de novo em instantes.",
                                                      std::max<long long>(1, timeout.count() / 1000));
                    if (entry.outcome == preview::FetchGate::Outcome::TimedOut) co_return Reply{200, emptyCard(*address)};
                    preview::FetchLimits limits;
                    limits.timeout = std::max(std::chrono::milliseconds(1),
                                              std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  deadline - std::chrono::steady_clock::now()));
                    // The fetch waits on the network: one of the fetch threads does it, never a
                    // worker that password checks and file moves need.
                    auto fetching = [address = *address, policy, limits] { return previewOf(address, *policy, limits); };
                    auto reply = co_await ctx.pageFetchers.run(fetching);
                    co_return reply;
                  });
}

}  // namespace zibo::api
