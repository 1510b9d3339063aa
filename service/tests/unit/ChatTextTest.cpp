/*
 * Checks the chat text helpers on UTF-8 input: counting, cutting, trimming and dropping control
 * characters.
 */
#include "api/chats/ChatText.h"

#include <gtest/gtest.h>

using namespace zibo::api;

// The ellipsis counts towards the limit: "Operações" has 9 characters, so 9 leaves it whole and 5
// keeps four letters plus the mark.
TEST(ChatText, CountsAndCutsCharactersNotBytes) {
  EXPECT_EQ(characterCount("Reunião"), 7u);
  EXPECT_EQ(characterCount("🎉ok"), 3u);
  EXPECT_EQ(cutText("Operações", 9), "Operações");
  EXPECT_EQ(cutText("Operações", 5), "Oper…");
  EXPECT_EQ(cutText("çççç", 3), "çç…");
  EXPECT_EQ(cutText("abc", 0), "");
}

TEST(ChatText, TrimsAsciiAndNoBreakSpaces) {
  EXPECT_EQ(trimmedText("  geral \t\n"), "geral");
  EXPECT_EQ(trimmedText("\xC2\xA0 geral\xC2\xA0"), "geral");
  EXPECT_EQ(trimmedText("   "), "");
  EXPECT_EQ(trimmedText("a b"), "a b");
}

// With true, line feeds and tabs stay and a carriage return goes. With false, each of them becomes
// a space, so "\r\n" gives two.
TEST(ChatText, DropsControlCharacters) {
  EXPECT_EQ(withoutControlCharacters("a\x01" "b\x7F" "c", false), "abc");
  EXPECT_EQ(withoutControlCharacters("line\r\nnext\tcol", true), "line\nnext\tcol");
  EXPECT_EQ(withoutControlCharacters("line\r\nnext", false), "line  next");
  EXPECT_EQ(withoutControlCharacters("a\xC2\x85" "b", false), "ab");  // C1 next-line
  EXPECT_EQ(withoutControlCharacters("ação", false), "ação");
}
