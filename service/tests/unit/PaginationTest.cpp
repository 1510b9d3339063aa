/*
 * Checks how page and per_page are read from a query, and how rows, request and total become the
 * body of a page.
 */
#include "http/Pagination.h"

#include <gtest/gtest.h>

using namespace zibo::http;

TEST(Pagination, ReadsPageAndSizeWithSafeFallbacks) {
  struct Case {
    QueryMap query;
    std::int64_t page, perPage;
  };
  // Values below 1, not numeric or too big for 64 bits fall back to page 1 and size 15. A size
  // that is merely too large is cut to 100 instead.
  const Case cases[] = {
      {{}, 1, 15},
      {{{"page", "3"}, {"per_page", "20"}}, 3, 20},
      {{{"page", "0"}}, 1, 15},
      {{{"page", "-2"}, {"per_page", "x"}}, 1, 15},
      {{{"per_page", "5000"}}, 1, 100},
      {{{"page", "99999999999999999999"}}, 1, 15},
  };
  for (const auto& c : cases) {
    auto request = pageRequestFrom(c.query);
    EXPECT_EQ(request.page, c.page);
    EXPECT_EQ(request.perPage, c.perPage);
  }
}

TEST(Pagination, ComputesTheLastPage) {
  struct Case {
    std::int64_t page, perPage, total, lastPage;
  };
  // The last page is the total divided by the size, rounded up and at least 1: 11 rows by 10 give
  // 2, and 0 rows give 1. Page 5 lies past the end but is reported as asked.
  for (auto c : {Case{1, 10, 0, 1}, Case{1, 10, 10, 1}, Case{2, 10, 11, 2}, Case{5, 10, 11, 2}}) {
    auto body = pageBody(nlohmann::json::array(), {c.page, c.perPage}, c.total);
    EXPECT_EQ(body["last_page"], c.lastPage);
    EXPECT_EQ(body["current_page"], c.page);
    EXPECT_EQ(body["total"], c.total);
  }
  auto second = pageBody(nlohmann::json::array({1, 2}), {2, 2}, 5);
  // Page 2 of size 2 comes after (2 - 1) * 2 = 2 rows, so its rows are numbers 3 and 4, counting
  // from 1.
  EXPECT_EQ(second["from"], 3);
  EXPECT_EQ(second["to"], 4);
  EXPECT_EQ(second["data"].size(), 2u);
}
