/*
 * Checks the UTF-8 test by itself and then through optionalString, which must answer an ill-formed
 * field with an ApiError instead of handing its bytes on.
 */
#include "http/ApiError.h"
#include "http/Input.h"

#include <gtest/gtest.h>

using namespace zibo::http;

TEST(Input, TellsWellFormedUtf8) {
  // Several entries pin the second byte's range for a given lead byte. After F4, 8F is the last
  // one allowed and 90 is already too high; after E0, 80 is too low, and after ED, A0 is too high.
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain ascii", true},
      {"ação, 日本, 😀", true},
      {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
      {"\xFF\xFE", false},              // the form-encoded %FF%FE
      {"\xC3", false},                  // truncated
      {"a\x80", false},                 // stray continuation byte
      {"\xC0\xAF", false},              // overlong '/'
      {"\xE0\x80\xAF", false},          // overlong, three bytes
      {"\xED\xA0\x80", false},          // UTF-16 surrogate
      {"\xF4\x90\x80\x80", false},      // above U+10FFFF
      {"\xE2\x82", false},              // truncated three-byte sequence
      {"\xE2\x28\xA1", false},          // bad second byte
  };
  // PrintToString escapes the raw bytes, so a failure stays readable.
  for (const auto& [text, valid] : cases) EXPECT_EQ(isValidUtf8(text), valid) << testing::PrintToString(text);
}

TEST(Input, RefusesTextFieldsThatAreNotUtf8) {
  const nlohmann::json body = {{"name", std::string("\xFF\xFE")}, {"about", "ok"}};
  try {
    optionalString(body, "name", 255);
    // Without this line the test would pass when nothing is thrown.
    FAIL() << "expected a refusal";
  } catch (const ApiError& e) {
    EXPECT_EQ(e.status(), 422u);
    // The error is filed under the field's name, which is how a client can tell which input was
    // refused.
    EXPECT_TRUE(e.body()["errors"].contains("name"));
  }
  EXPECT_EQ(optionalString(body, "about", 255), "ok");
}
