/*
 * Checks cleanFileName against a table of names as sent and as stored, then checks its length
 * limit. Paths lose their folders, and characters that are invisible or turn the text direction
 * are dropped while accents and emoji stay. A name that is not valid UTF-8, or has nothing left,
 * becomes "arquivo".
 */
#include "api/chats/MessageAttachments.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

using zibo::api::cleanFileName;

namespace {

// The description serves the failure message, the printed parameter and the test's name. Two
// descriptions must still differ once their punctuation has become underscores, since GoogleTest
// refuses repeated names.
struct NameCase {
  const char* what;
  std::string sent;
  std::string stored;
};

const NameCase kNames[] = {
    {"a plain name", "relatório final.pdf", "relatório final.pdf"},
    {"a path", "C:\\Users\\ana/docs/plano.txt", "plano.txt"},
    {"control bytes", "no\tta\r\n.txt\x7F", "nota.txt"},
    {"C1 controls", "nota\u0085\u009B.txt", "nota.txt"},
    {"a right-to-left override", "fatura\u202Egnp.exe", "faturagnp.exe"},
    {"embeddings and the pop", "a\u202Ab\u202Bc\u202Cd\u202De.txt", "abcde.txt"},
    {"isolates", "\u2066x\u2067y\u2068z\u2069.txt", "xyz.txt"},
    {"direction marks", "\u200Enota\u200F\u061C.txt", "nota.txt"},
    {"zero-width characters and joiners", "no\u200Bt\u200Ca\u200D.txt", "nota.txt"},
    {"word joiner and invisible operators", "a\u2060b\u2061\u2062\u2063\u2064.txt", "ab.txt"},
    {"a byte order mark, soft hyphen and Mongolian vowel separator", "\uFEFFre\u00ADla\u180Eto.txt", "relato.txt"},
    {"line and paragraph separators", "a\u2028b\u2029.txt", "ab.txt"},
    {"tag characters (four bytes each)", "a\U000E0001\U000E0041.txt", "a.txt"},
    {"emoji and accents, which stay", "😀 café — ação.png", "😀 café — ação.png"},
    {"leading spaces and dots left once hidden characters go", "\u202E . .env", "env"},
    {"nothing but hidden characters", "\u202E\u200B\u2066", "arquivo"},
    {"an empty name", "", "arquivo"},
    {"a truncated sequence", "nota\xC3.txt", "arquivo"},
    {"a stray continuation byte", "nota\x80.txt", "arquivo"},
    {"an overlong encoding", "\xC0\xAF.txt", "arquivo"},
    {"an encoded surrogate", "a\xED\xA0\x80.txt", "arquivo"},
    {"a code point above U+10FFFF", "a\xF4\x90\x80\x80.txt", "arquivo"},
};

// GoogleTest finds this by the argument's type and prints the description instead of the raw bytes
// of the struct.
void PrintTo(const NameCase& name, std::ostream* out) { *out << name.what; }

class CleanFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(CleanFileName, KeepsWhatPeopleSeeAndDropsWhatHidesOrTurnsText) {
  EXPECT_EQ(cleanFileName(GetParam().sent), GetParam().stored) << GetParam().what;
}

// Each case named after what it sends: "a_right_to_left_override".
INSTANTIATE_TEST_SUITE_P(Names, CleanFileName, ::testing::ValuesIn(kNames), [](const auto& test) {
  // Test names may hold just letters, digits and underscores. The cast is needed because isalnum
  // is undefined for negative char values.
  std::string name;
  for (const char* c = test.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

// The first name has 300 bytes of letters, and its first 200 bytes are 100 whole ones. The second
// is 213 bytes as sent but 193 once the control bytes are gone, so its "bcd" survives; cutting
// before cleaning would lose it.
TEST(CleanFileNameLength, CutsAt200BytesWithoutSplittingACharacter) {
  std::string name;
  for (int i = 0; i < 150; ++i) name += "é";  // two bytes each
  const auto stored = cleanFileName(name + "\u202E");
  EXPECT_EQ(stored, std::string(name).substr(0, 200));
  // A hidden character does not count against the length.
  EXPECT_EQ(cleanFileName(std::string(190, 'a') + std::string(20, '\x01') + "bcd"), std::string(190, 'a') + "bcd");
}

}  // namespace
