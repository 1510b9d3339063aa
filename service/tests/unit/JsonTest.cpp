/*
 * Checks that parseJson reports failure through a problem code, telling nesting beyond
 * kMaxJsonDepth from bad syntax, and that accepted text gives the right value.
 */
#include "http/Json.h"

#include <gtest/gtest.h>

using namespace zibo::http;

TEST(Json, CapsNestingWhileParsing) {
  // A depth of 3 gives [[[]]], so the depth equals the number of open arrays.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parseJson(nested(kMaxJsonDepth)).ok());
  EXPECT_EQ(parseJson(nested(kMaxJsonDepth + 1)).problem, JsonProblem::TooDeep);
  // Millions deep is refused at the first level past the cap, before the rest is read.
  const std::string huge(4'000'000, '[');
  // These brackets never close, so the text is a syntax error as well; TooDeep has to be found
  // first.
  EXPECT_EQ(parseJson(huge).problem, JsonProblem::TooDeep);

  std::string objects;
  // The <= makes this one level more than the cap, and the same number of closing braces follows.
  for (int i = 0; i <= kMaxJsonDepth; ++i) objects += "{\"a\":";
  objects += "1" + std::string(kMaxJsonDepth + 1, '}');
  EXPECT_EQ(parseJson(objects).problem, JsonProblem::TooDeep);
}

TEST(Json, TellsSyntaxErrorsAndBuildsValues) {
  for (const char* text : {"", "{", "{\"a\":}", "[1,]", "\"\xff\"", "{} extra"})
    EXPECT_EQ(parseJson(text).problem, JsonProblem::Syntax) << text;
  auto parsed = parseJson(R"({"a":[1,{"b":"ção"}],"c":null})");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value["a"][1]["b"], "ção");
  EXPECT_TRUE(parsed.value["c"].is_null());
}
