/*
 * Checks how a suggested file name becomes the one that is used, with tables of inputs and
 * expected results. One test classifies single code points through is_hidden_character; the other
 * two pass whole UTF-8 strings through safe_file_name. The tables keep two treatments apart:
 * well-formed hidden characters vanish without a trace, while bytes that do not form valid UTF-8
 * are replaced one by one. The tests share no state, so rows can be added in any order.
 */
#include "persistence/safe_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace app_lib::persistence {
namespace {

TEST(HiddenCharacter, ClassifiesControlsFormatCharactersAndSeparators) {
  struct Case {
    char32_t code_point;
    bool hidden;
  };
  // Many rows sit on both sides of a boundary, so a range that is off by one fails here: U+001F is
  // hidden and U+0020 is not, and U+2065 stays visible between the hidden U+2064 and U+2066.
  const Case cases[] = {
      {0x0000, true},   {0x001F, true},   {0x0020, false},  {0x007E, false},  {0x007F, true},
      {0x0085, true},   {0x009F, true},   {0x00A0, false},  {0x00AD, true},   {0x00E9, false},
      {0x061C, true},   {0x180E, true},   {0x200A, false},  {0x200B, true},   {0x200C, true},
      {0x200D, true},   {0x200E, true},   {0x200F, true},   {0x2010, false},  {0x2027, false},
      {0x2028, true},   {0x2029, true},   {0x202A, true},   {0x202E, true},   {0x202F, false},
      {0x205F, false},  {0x2060, true},   {0x2064, true},   {0x2065, false},  {0x2066, true},
      {0x2069, true},   {0xFE0F, false},  {0xFEFF, true},   {0xFFFB, true},   {0xFFFD, false},
      {0x1F600, false}, {0xE0001, true},  {0xE0041, true},  {0xE007F, true},  {0xE0080, false},
      {0x10FFFF, false},
  };
  for (const auto& [code_point, hidden] : cases) {
    EXPECT_EQ(is_hidden_character(code_point), hidden) << std::hex << "U+" << static_cast<unsigned>(code_point);
  }
}

TEST(SafeFileName, KeepsWhatIsVisibleAndDropsTheRest) {
  struct Case {
    std::string suggested;
    std::string safe;
  };
  // Some literals are split, as in "\x7F" "d.txt", because a hex escape takes every hex digit that
  // follows it; joined, the d would become part of the escape.
  const Case cases[] = {
      {"pauta-da-reuniao.txt", "pauta-da-reuniao.txt"},
      {"relatório final.pdf", "relatório final.pdf"},
      {"😀 festa.png", "😀 festa.png"},
      {"❤\xEF\xB8\x8F.png", "❤\xEF\xB8\x8F.png"},  // the emoji variation selector stays
      {"../../.bashrc", ".bashrc"},
      {"C:\\Users\\ana\\nota.txt", "nota.txt"},
      {"a\tb\nc\x7F" "d.txt", "abcd.txt"},
      {"a\xC2\x85" "b.txt", "ab.txt"},                         // C1 control
      {"fatura\xE2\x80\xAEgnp.exe", "faturagnp.exe"},          // right-to-left override
      {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD" "a.txt", "a.txt"},  // embeddings, pop
      {"\xE2\x81\xA6" "a\xE2\x81\xA7" "b\xE2\x81\xA8" "c\xE2\x81\xA9.txt", "abc.txt"},  // isolates
      {"\xE2\x80\x8B" "a\xE2\x80\x8C" "b\xE2\x80\x8D" "c\xE2\x80\x8E" "d\xE2\x80\x8F.txt", "abcd.txt"},
      {"\xEF\xBB\xBFnota\xE2\x81\xA0.txt", "nota.txt"},        // byte order mark, word joiner
      {"nota\xD8\x9C\xE1\xA0\x8E.txt", "nota.txt"},            // Arabic letter mark, Mongolian vowel separator
      {"linha\xE2\x80\xA8" "dois.txt", "linhadois.txt"},       // line separator
      {"", "arquivo"},
      {".", "arquivo"},
      {"..", "arquivo"},
      {"pasta/", "arquivo"},
      {"\xE2\x80\xAE", "arquivo"},
      {"\xE2\x80\x8B..", "arquivo"},                           // ".." once the invisible part goes
  };
  for (const auto& [suggested, safe] : cases) EXPECT_EQ(safe_file_name(suggested), safe) << suggested;
}

TEST(SafeFileName, ReplacesEachByteOfInvalidUtf8) {
  struct Case {
    const char* what;
    std::string suggested;
    std::string safe;
  };
  // U+FFFD, the replacement character, in UTF-8.
  const std::string r = "\xEF\xBF\xBD";
  // The count of replacements equals the count of bad bytes, not of broken sequences. C0 AF would
  // decode to a slash, yet it gives two replacements and does not cut the name as a real slash
  // would. F4 90 80 80 would be U+110000, one past the last code point, and gives four.
  const Case cases[] = {
      {"stray continuation byte", "a\x80" "b", "a" + r + "b"},
      {"lead byte not continued", "a\xC3" "b", "a" + r + "b"},
      {"truncated at the end", "a\xE2\x80", "a" + r + r},
      {"overlong slash", "a\xC0\xAF" "b", "a" + r + r + "b"},
      {"overlong three-byte form", "\xE0\x80\xAF", r + r + r},
      {"surrogate", "a\xED\xA0\x80", "a" + r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"invalid lead bytes", "\xFE\xFF" "x", r + r + "x"},
      // An override spelled overlong is neither decoded into one nor kept as its bytes.
      {"overlong override", "\xF0\x82\x80\xAE" "x", r + r + r + r + "x"},
  };
  for (const auto& [what, suggested, safe] : cases) EXPECT_EQ(safe_file_name(suggested), safe) << what;
}

}  // namespace
}  // namespace app_lib::persistence
