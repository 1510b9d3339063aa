/*
 * Feeds raw text messages to readClientFrame and checks which alternative of the ClientFrame
 * variant comes back: a ping, a subscription, a client event, an ignored frame or a FrameError.
 * The malformed cases come from JSON templates whose '$' is filled with one value after another,
 * so that a field meets each JSON type in turn. Bad input has to come back as a FrameError value,
 * not as an exception, and the tests tell errors apart by message, code and close flag.
 */
#include "realtime/ClientFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zibo::realtime;

namespace {

// Every JSON type, for putting into a field that expects another.
const std::vector<std::string> kEveryType = {"123", "-1", "1.5", "null", "true", "[]", "[\"a\"]", "{}",
                                             "{\"a\":1}", "\"text\""};

// Replaces the first '$' and no other. The frame must contain one: otherwise find gives npos and
// replace throws std::out_of_range. The frame is taken by value, so the shared template stays
// intact for the next value.
std::string fill(std::string frame, const std::string& value) {
  frame.replace(frame.find('$'), 1, value);
  return frame;
}

// Returns a fixed text for a frame that is not an error, so a failed comparison shows a readable
// value instead of an exception from std::get.
std::string errorMessage(const ClientFrame& frame) {
  auto* error = std::get_if<FrameError>(&frame);
  return error ? error->message : "(no error)";
}

struct FieldCase {
  const char* field;
  std::string frame;        // '$' stands for the field's value
  std::string errorPrefix;  // the error every value but a text gets
};

}  // namespace

TEST(ClientFrame, EveryWrongTypeOfEveryFieldIsAnErrorNotAnException) {
  const std::vector<FieldCase> cases = {
      {"event", R"({"event":$,"channel":"private-a","data":{}})", "Invalid message format"},
      {"client event channel", R"({"event":"client-x","channel":$,"data":{}})", "Client events require a channel"},
      {"subscribe data", R"({"event":"pusher:subscribe","data":$})", "Subscription requires a channel"},
      {"subscribe channel", R"({"event":"pusher:subscribe","data":{"channel":$}})", "Subscription requires a channel"},
      {"unsubscribe data", R"({"event":"pusher:unsubscribe","data":$})", "Unsubscribe requires a channel"},
      {"unsubscribe channel", R"({"event":"pusher:unsubscribe","data":{"channel":$}})", "Unsubscribe requires a channel"},
  };
  for (const auto& c : cases) {
    for (const auto& value : kEveryType) {
      SCOPED_TRACE(std::string(c.field) + " = " + value);
      ClientFrame frame;
      // The frame is declared outside the macro because the macro's statement has its own scope,
      // and the checks below still need the result.
      ASSERT_NO_THROW(frame = readClientFrame(fill(c.frame, value)));
      // The text has already gone through the reader above, so it is checked not to throw; its
      // result is not judged, because it can make a valid frame.
      if (value == "\"text\"") continue;  // the right type
      EXPECT_TRUE(errorMessage(frame).starts_with(c.errorPrefix)) << errorMessage(frame);
    }
  }
}

TEST(ClientFrame, WrongTypesOfOptionalSubscriptionFieldsCountAsAbsent) {
  for (const auto& value : kEveryType) {
    if (value == "\"text\"") continue;
    SCOPED_TRACE(value);
    auto withAuth = readClientFrame(fill(R"({"event":"pusher:subscribe","data":{"channel":"private-a","auth":$}})", value));
    ASSERT_TRUE(std::holds_alternative<SubscribeFrame>(withAuth));
    // A private channel whose auth is, say, 123 still reads as a subscription with no auth. The
    // reader does not demand auth itself, so whoever handles the frame must cope with its absence.
    EXPECT_FALSE(std::get<SubscribeFrame>(withAuth).auth);

    auto withData = readClientFrame(
        fill(R"({"event":"pusher:subscribe","data":{"channel":"presence-a","auth":"k:s","channel_data":$}})", value));
    ASSERT_TRUE(std::holds_alternative<SubscribeFrame>(withData));
    // Fields are judged one by one: a bad channel_data is dropped without taking the good auth
    // with it.
    EXPECT_EQ(std::get<SubscribeFrame>(withData).auth, "k:s");
    EXPECT_FALSE(std::get<SubscribeFrame>(withData).channelData);
  }
}

TEST(ClientFrame, ClientEventsCarryDataOfAnyType) {
  for (const auto& value : kEveryType) {
    SCOPED_TRACE(value);
    auto frame = readClientFrame(fill(R"({"event":"client-x","channel":"private-a","data":$})", value));
    ASSERT_TRUE(std::holds_alternative<ClientEventFrame>(frame));
    EXPECT_EQ(std::get<ClientEventFrame>(frame).data, nlohmann::json::parse(value));
  }
}

TEST(ClientFrame, ReadsWellFormedFrames) {
  EXPECT_TRUE(std::holds_alternative<PingFrame>(readClientFrame(R"({"event":"pusher:ping","data":{}})")));
  // An event the reader knows of but does not act on gives its own alternative, so it must not be
  // confused with a FrameError.
  EXPECT_TRUE(std::holds_alternative<IgnoredFrame>(readClientFrame(R"({"event":"pusher:signin","data":{}})")));

  // Subscription data may come as JSON text.
  auto subscribe = readClientFrame(
      R"({"event":"pusher:subscribe","data":"{\"channel\":\"presence-x\",\"auth\":\"k:s\",\"channel_data\":\"{}\"}"})");
  ASSERT_TRUE(std::holds_alternative<SubscribeFrame>(subscribe));
  EXPECT_EQ(std::get<SubscribeFrame>(subscribe).channel, "presence-x");
  // There are two layers of text here. The data string is parsed into an object, but channel_data
  // inside it stays text, so the result is the two characters {} and not an empty object.
  EXPECT_EQ(std::get<SubscribeFrame>(subscribe).channelData, "{}");

  auto event = readClientFrame(R"({"event":"client-typing","channel":"private-a","data":{"on":true}})");
  ASSERT_TRUE(std::holds_alternative<ClientEventFrame>(event));
  EXPECT_EQ(std::get<ClientEventFrame>(event).event, "client-typing");
  EXPECT_EQ(std::get<ClientEventFrame>(event).data["on"], true);
}

TEST(ClientFrame, UnreadableMessagesCloseTheConnection) {
  // The brackets balance, so this is well-formed JSON 5000 levels deep. It must end in a
  // FrameError like the short texts, not in a stack overflow.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  // The list deduces its element type from its entries, which must therefore all be character
  // pointers; that is why deep goes in through c_str(). The \xff entry is a byte that can never
  // occur in UTF-8.
  for (const std::string text : {"", "not json", "[]", "42", "\"x\"", "null", "{\"data\":{}}",
                                 "{\"event\":\"pusher:ping\",\"data\":\xff}", deep.c_str()}) {
    // Cut to 40 characters, or a failure on the nested case would print all 10,000 brackets.
    SCOPED_TRACE(text.substr(0, 40));
    auto frame = readClientFrame(text);
    ASSERT_TRUE(std::holds_alternative<FrameError>(frame));
    EXPECT_EQ(std::get<FrameError>(frame).code, kInvalidMessageCode);
    EXPECT_TRUE(std::get<FrameError>(frame).close);
  }
}

TEST(ClientFrame, RefusesBadChannelNamesAndLongEventNames) {
  EXPECT_EQ(errorMessage(readClientFrame(R"({"event":"pusher:subscribe","data":{"channel":"bad name"}})")),
            "Invalid channel name: bad name");
  // This frame has no data field, yet the channel name is the error reported.
  EXPECT_EQ(errorMessage(readClientFrame(R"({"event":"client-x","channel":"private a"})")),
            "Invalid channel name: private a");
  // The name is 7 + 200 = 207 characters long. This shows that 207 is refused, not where the limit
  // lies.
  const auto longName = "client-" + std::string(200, 'x');
  EXPECT_EQ(errorMessage(readClientFrame(R"({"event":")" + longName + R"(","channel":"private-a"})")),
            "Client event name is too long");
}
