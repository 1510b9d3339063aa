#include "api/chats/SearchQuery.h"

#include <gtest/gtest.h>

using namespace zibo::api;

TEST(SearchQuery, QuotesEveryWordAndLeavesNoSyntaxToTheUser) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"reunião", "\"reunião\"*"},
      {"Bom dia", "\"Bom\"* AND \"dia\"*"},
      {"ok", "\"ok\""},                                   // short words match whole
      {"a (b*) \\c", "\"a\" AND \"b\" AND \"c\""},         // regex and query characters separate words
      {"\"x\" OR NEAR(y)", "\"x\" AND \"OR\" AND \"NEAR\"* AND \"y\""},
      {"deploy-v2.1", "\"deploy\"* AND \"v2\" AND \"1\""},
      {"!!! ??? ***", std::nullopt},                      // only symbols: nothing to look for
      {"   ", std::nullopt},
      {"🎉 festa", "\"festa\"*"},                          // emoji separate words
      {"日本語", "\"日本語\"*"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(fullTextQuery(text), expected) << text;
}

TEST(SearchQuery, BoundsWordsAndTheirLength) {
  std::string many;
  for (int i = 0; i < 40; ++i) many += "w" + std::to_string(i) + " ";
  EXPECT_EQ(searchWords(many).size(), 16u);

  const auto words = searchWords(std::string(500, 'a') + " " + std::string(100, 'b'));
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].size(), 64u);

  // A long word of two-byte letters is cut at a character boundary.
  std::string accented;
  for (int i = 0; i < 50; ++i) accented += "é";
  EXPECT_EQ(searchWords(accented).at(0).size(), 64u);

  // Broken UTF-8 separates words instead of reaching the index.
  EXPECT_EQ(searchWords("ab\xFF" "cd"), (std::vector<std::string>{"ab", "cd"}));
}
