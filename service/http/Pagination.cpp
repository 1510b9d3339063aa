/*
 * Reads the page and size from the query, and wraps one page of items with the numbers a client
 * needs to move through the list. The same PageRequest should serve both steps, as its offset()
 * yields the positions reported.
 */
#include "http/Pagination.h"

#include "http/Input.h"

#include <algorithm>

namespace zibo::http {

PageRequest pageRequestFrom(const QueryMap& query, std::int64_t defaultPerPage, std::int64_t maxPerPage) {
  PageRequest out;
  out.perPage = defaultPerPage;
  if (auto it = query.find("page"); it != query.end()) {
    // A page above the limit becomes page 1, not the limit itself.
    if (auto n = parsePositiveId(it->second); n && *n <= 1'000'000) out.page = *n;
  }
  if (auto it = query.find("per_page"); it != query.end()) {
    if (auto n = parsePositiveId(it->second)) out.perPage = std::min(*n, maxPerPage);
  }
  return out;
}

nlohmann::json pageBody(nlohmann::json items, const PageRequest& request, std::int64_t total) {
  // Rounds up: 31 items at 15 per page give 45 / 15 = 3. An empty list still has one page. perPage
  // must not be zero.
  const std::int64_t lastPage = std::max<std::int64_t>(1, (total + request.perPage - 1) / request.perPage);
  // Counted before `items` is moved into the answer.
  const auto count = static_cast<std::int64_t>(items.size());
  nlohmann::json out = {
      {"data", std::move(items)},
      {"current_page", request.page},
      {"last_page", lastPage},
      {"per_page", request.perPage},
      {"total", total},
  };
  out["from"] = count > 0 ? nlohmann::json(request.offset() + 1) : nlohmann::json(nullptr);
  out["to"] = count > 0 ? nlohmann::json(request.offset() + count) : nlohmann::json(nullptr);
  return out;
}

}  // namespace zibo::http
