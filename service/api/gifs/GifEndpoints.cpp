/*
 * Serves the drawn catalogue over three routes: search, trending and the files that their records
 * link to. The handlers are coroutines sharing one LazyCatalogue, so the pictures are drawn for
 * the first request that needs them and reused afterwards. The two listing routes check the key
 * first and then page over pointers into the catalogue; the file route takes no key.
 */
#include "api/gifs/GifEndpoints.h"

#include "api/gifs/GifCatalogue.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "http/Pagination.h"
#include "security/Digest.h"

#include <memory>
#include <mutex>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

constexpr std::int64_t kDefaultPerPage = 24;
constexpr std::int64_t kMaxPerPage = 50;
constexpr std::size_t kMaxQueryBytes = 200;

void requireKey(const ServiceContext& ctx, const ApiRequest& request) {
  if (!security::constantTimeEquals(request.param("key"), ctx.config.gifKey))
    throw ApiError(401, "Chave de API inválida.", {{"result", false}});
}

nlohmann::json itemRecord(const ServiceContext& ctx, const GifEntry& entry) {
  nlohmann::json files = nlohmann::json::object();
  for (const auto& [size, rendition] : entry.sizes)
    files[size] = {{"gif",
                    {{"url", ctx.config.publicUrl + "/api/gif-service/files/" + entry.slug + "-" + size + ".gif"},
                     {"width", rendition.width},
                     {"height", rendition.height}}}};
  return {{"id", entry.id}, {"title", entry.title}, {"slug", entry.slug}, {"type", "gif"}, {"file", files}};
}

// Drawing the pictures takes a moment of CPU: it is done on a worker the first time they are
// asked for, so that the service starts at once and its I/O thread never waits for it.
class LazyCatalogue {
 public:
  boost::asio::awaitable<std::shared_ptr<const GifCatalogue>> get(runtime::WorkerPool& workers) {
    if (auto ready = current()) co_return ready;
    auto drawing = [] { return std::make_shared<const GifCatalogue>(); };
    // The mutex is not held here: a std::mutex must be released by the thread that locked it, and
    // a suspended coroutine would keep other callers waiting. Requests that arrive before the
    // first drawing ends may therefore each draw a catalogue.
    auto drawn = co_await workers.run(drawing);
    std::lock_guard lock(mutex_);
    // The first catalogue stored wins and a later one is dropped, so all callers share the same
    // one.
    if (!catalogue_) catalogue_ = std::move(drawn);
    co_return catalogue_;
  }

 private:
  std::shared_ptr<const GifCatalogue> current() {
    std::lock_guard lock(mutex_);
    return catalogue_;
  }
  std::mutex mutex_;
  std::shared_ptr<const GifCatalogue> catalogue_;
};

Reply pageReply(const ServiceContext& ctx, const ApiRequest& request, const std::vector<const GifEntry*>& found) {
  const auto paging = http::pageRequestFrom(request.query, kDefaultPerPage, kMaxPerPage);
  nlohmann::json items = nlohmann::json::array();
  const auto total = static_cast<std::int64_t>(found.size());
  // With 10 found, an offset of 8 and 4 per page, items 8 and 9 are sent and `has_next` is false,
  // as 12 is not below 10. An offset beyond the total gives an empty page.
  for (auto i = paging.offset(); i < total && i < paging.offset() + paging.perPage; ++i)
    items.push_back(itemRecord(ctx, *found[static_cast<std::size_t>(i)]));
  return {200,
          {{"result", true},
           {"data",
            {{"data", std::move(items)},
             {"current_page", paging.page},
             {"per_page", paging.perPage},
             {"has_next", paging.offset() + paging.perPage < total}}}}};
}

}  // namespace

// The handlers hold `ctx` by reference, so it must outlive them; the catalogue is kept alive by
// the shared pointer each one captures.
void registerGifEndpoints(http::Router& router, ServiceContext& ctx) {
  auto catalogue = std::make_shared<LazyCatalogue>();
  router.addAsync(verb::get, "/gif-service/v1/{key}/gifs/search",
                  [&ctx, catalogue](ApiRequest& request) -> boost::asio::awaitable<Reply> {
                    requireKey(ctx, request);
                    std::string query;
                    if (auto it = request.query.find("q"); it != request.query.end()) query = it->second;
                    // Refused before the catalogue is asked for, so a bad query never sets off the
                    // drawing. The limit counts bytes, and an accented letter takes two.
                    if (query.size() > kMaxQueryBytes || !http::isValidUtf8(query))
                      throw ApiError::invalidField("q", "A busca é inválida.");
                    // The local shared pointer must last until pageReply is done, because search
                    // returns pointers into the catalogue.
                    auto gifs = co_await catalogue->get(ctx.workers);
                    co_return pageReply(ctx, request, gifs->search(query));
                  });
  router.addAsync(verb::get, "/gif-service/v1/{key}/gifs/trending",
                  [&ctx, catalogue](ApiRequest& request) -> boost::asio::awaitable<Reply> {
                    requireKey(ctx, request);
                    auto gifs = co_await catalogue->get(ctx.workers);
                    // An empty query matches each entry, so trending is the whole catalogue in its
                    // own order.
                    co_return pageReply(ctx, request, gifs->search(""));
                  });
  router.addAsync(verb::get, "/gif-service/files/{name}",
                  [&ctx, catalogue](ApiRequest& request) -> boost::asio::awaitable<Reply> {
                    auto gifs = co_await catalogue->get(ctx.workers);
                    const auto* rendition = gifs->file(request.param("name"));
                    // A name without the right form, an unknown slug and an unknown size all
                    // arrive here as null and give the same 404.
                    if (!rendition) throw ApiError::notFound("GIF não encontrado.");
                    Reply reply;
                    reply.rawBody = rendition->bytes;
                    reply.contentType = "image/gif";
                    co_return reply;
                  });
}

}  // namespace zibo::api
