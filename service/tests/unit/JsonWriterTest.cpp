/*
 * Builds documents through JsonWriter's chained calls and reads them back with nlohmann::json, so
 * the content is compared and not the exact spelling. Each begin needs its matching end before
 * text() is a complete document.
 */
#include "http/JsonWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using zibo::http::JsonWriter;

TEST(JsonWriter, WritesNestedDocumentsThatParseBack) {
  JsonWriter out;
  out.beginObject();
  out.key("id").value(std::int64_t{42});
  out.key("name").value("canal");
  out.key("flags").beginArray().value(true).value(false).null().endArray();
  out.key("empty").beginObject().endObject();
  // raw puts ready-made JSON in as it stands; passed through value, it would come back as a string
  // and not as an object.
  out.key("style").raw(R"({"sort":{"channel":{"1":0}}})");
  out.key("last").beginArray().beginObject().key("n").value(std::int64_t{-1}).endObject().endArray();
  out.endObject();
  EXPECT_EQ(nlohmann::json::parse(out.text()), nlohmann::json::parse(R"({"id":42,"name":"canal","flags":[true,false,null],
    "empty":{},"style":{"sort":{"channel":{"1":0}}},"last":[{"n":-1}]})"));
}

TEST(JsonWriter, EscapesTextAndReplacesInvalidUtf8) {
  struct Case {
    std::string text;
    std::string expected;  // the value read back
  };
  // Each byte that is part of no valid sequence becomes one U+FFFD (EF BF BD). So C0 AF gives two,
  // the surrogate ED A0 80 gives three, and the cut-off F0 9F gives two, not one for the whole
  // sequence.
  const Case cases[] = {
      {"plain", "plain"},
      {"aspas \" e barra \\", "aspas \" e barra \\"},
      {"linha\nnova\tcom\rcontrole\x01", "linha\nnova\tcom\rcontrole\x01"},
      {"ação 🚀", "ação 🚀"},
      {"meio \xC3 corte", "meio \xEF\xBF\xBD corte"},
      {"sobrelongo \xC0\xAF", "sobrelongo \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"substituto \xED\xA0\x80", "substituto \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"fim \xF0\x9F", "fim \xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    JsonWriter out;
    out.beginArray().value(c.text).endArray();
    // This parser throws on invalid UTF-8, so a bad byte left in the output would fail here.
    auto parsed = nlohmann::json::parse(out.text());
    EXPECT_EQ(parsed[0].get<std::string>(), c.expected) << out.text();
  }
}
