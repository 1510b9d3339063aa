/*
 * Checks percent-decoding by itself, then the parsing of query strings and the splitting of
 * request targets.
 */
#include "http/Query.h"

#include <gtest/gtest.h>

using namespace zibo::http;

TEST(Query, DecodesEscapesAndPlus) {
  // The second argument decides whether a plus sign means a space.
  EXPECT_EQ(percentDecode("a%20b+c", true), "a b c");
  EXPECT_EQ(percentDecode("a+b", false), "a+b");
  EXPECT_EQ(percentDecode("%C3%A9", false), "\xC3\xA9");
  EXPECT_EQ(percentDecode("%2", false), std::nullopt);
  EXPECT_EQ(percentDecode("%zz", false), std::nullopt);
}

TEST(Query, ParsesPairsKeepingTheLastOfARepeatedKey) {
  // Four keys remain: page, per_page, empty and flag. The pair with the broken escape and the one
  // with no key are dropped without failing the rest.
  auto q = parseQuery("page=2&per_page=10&empty=&flag&page=3&bad=%zz&=x");
  EXPECT_EQ(q.at("page"), "3");
  EXPECT_EQ(q.at("per_page"), "10");
  EXPECT_EQ(q.at("empty"), "");
  EXPECT_EQ(q.at("flag"), "");
  EXPECT_FALSE(q.contains("bad"));
  EXPECT_EQ(q.size(), 4u);
}

TEST(Query, SplitsTargets) {
  auto t = splitTarget("/api/enterprise/a%2Fb/uuid?_t=1");
  ASSERT_TRUE(t);
  // The path is decoded, so %2F becomes an ordinary slash and adds a segment; the query is left
  // undecoded.
  EXPECT_EQ(t->path, "/api/enterprise/a/b/uuid");
  EXPECT_EQ(t->query, "_t=1");
  EXPECT_FALSE(splitTarget("api/x"));
  EXPECT_FALSE(splitTarget("/a%00b"));
  EXPECT_FALSE(splitTarget("/a%G0"));
}
