#include "http/ApiError.h"
#include "http/Input.h"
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

TEST(Query, ParsesPairsAndReadsARepeatedOneValueKeyAsItsLast) {
  auto q = parseQuery("page=2&per_page=10&empty=&flag&page=3&bad=%zz&=x");
  EXPECT_EQ(q.at("page"), "3");
  EXPECT_EQ(q.find("page")->second, "3");
  EXPECT_EQ(q.at("per_page"), "10");
  EXPECT_EQ(q.at("empty"), "");
  EXPECT_EQ(q.at("flag"), "");
  EXPECT_FALSE(q.contains("bad"));
  EXPECT_EQ(q.find("bad"), q.end());
  EXPECT_THROW(q.at("bad"), std::out_of_range);
  EXPECT_EQ(q.size(), 5u);
}

TEST(Query, KeepsEveryValueOfARepeatedKeyInOrder) {
  auto q = parseQuery("ids%5B%5D=3&status[]=pending&ids[]=1&status[]=completed&ids[]=2");
  EXPECT_EQ(q.all("ids[]"), (std::vector<std::string>{"3", "1", "2"}));
  EXPECT_EQ(q.all("status[]"), (std::vector<std::string>{"pending", "completed"}));
  EXPECT_TRUE(q.all("none").empty());
}

TEST(Query, AFiltersParameterCarriesOneJsonObject) {
  const std::string filters = R"({"status":["pending","in_progress"],"tags":["3"],"duedate_from":"2025-01-01"})";
  std::string encoded;
  for (unsigned char c : filters) {
    static const char* hex = "0123456789ABCDEF";
    encoded += '%';
    encoded += hex[c >> 4];
    encoded += hex[c & 15];
  }
  auto q = parseQuery("page=1&filters=" + encoded);
  auto read = jsonObjectParameter(q, "filters");
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)["status"], nlohmann::json({"pending", "in_progress"}));
  EXPECT_EQ((*read)["duedate_from"], "2025-01-01");

  EXPECT_FALSE(jsonObjectParameter(parseQuery("page=1"), "filters"));
  EXPECT_FALSE(jsonObjectParameter(parseQuery("filters="), "filters"));
  for (const char* bad : {"filters=%5B1%5D", "filters=%7B", "filters=texto", "filters=42"}) {
    try {
      jsonObjectParameter(parseQuery(bad), "filters");
      ADD_FAILURE() << bad << " was accepted";
    } catch (const ApiError& e) {
      EXPECT_EQ(e.status(), 422u) << bad;
      EXPECT_TRUE(e.body()["errors"].contains("filters")) << bad;
    }
  }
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
