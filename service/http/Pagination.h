#pragma once
// Page-based lists: `page` (from 1) and `per_page` in, `data`, `current_page`,
// `last_page` and `total` out.
#include "http/Query.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace zibo::http {

struct PageRequest {
  std::int64_t page = 1;
  std::int64_t perPage = 15;
  std::int64_t offset() const { return (page - 1) * perPage; }
};

// Out-of-range or non-numeric values fall back to the first page and the default size;
// sizes are capped at `maxPerPage`.
PageRequest pageRequestFrom(const QueryMap& query, std::int64_t defaultPerPage = 15,
                            std::int64_t maxPerPage = 100);

nlohmann::json pageBody(nlohmann::json items, const PageRequest& request, std::int64_t total);

}  // namespace zibo::http
