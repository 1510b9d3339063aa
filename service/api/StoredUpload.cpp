/*
 * Runs the uploads' `adopt` on a worker and resumes with its path. `file` is captured by
 * reference, so the caller keeps it alive until then.
 */
#include "api/StoredUpload.h"

namespace zibo::api {

boost::asio::awaitable<std::string> storeUpload(ServiceContext& ctx, const std::string& folder,
                                                const std::string& extension, store::IncomingFile& file) {
  auto moving = [&uploads = ctx.uploads, folder, extension, &file] { return uploads.adopt(folder, extension, file); };
  auto stored = co_await ctx.workers.run(moving);
  co_return stored;
}

}  // namespace zibo::api
