// The messages any frame of the window can post to the bridge's handler: only a well-formed
// message with the page key reaches the dispatcher; everything else is refused with an answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/page_message.h"

using namespace app_lib::bridge;

namespace {

constexpr std::string_view kKey = "k-123";

// Builds all the openings, then all the closings: nested(2) is [[]]. With an object opening the
// innermost value is missing, so the result is not valid JSON, which does not matter where the
// depth check refuses it before parsing.
std::string nested(std::size_t depth, std::string_view open = "[", std::string_view close = "]") {
  std::string text;
  text.reserve(depth * (open.size() + close.size()));
  for (std::size_t i = 0; i < depth; ++i) text += open;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

}  // namespace

TEST(PageMessage, AWellFormedMessageWithTheKeyBecomesARequest) {
  const auto decoded = decode_page_message(R"({"cmd":"set_dock_badge","args":{"label":"3"},"key":"k-123"})", kKey);
  ASSERT_TRUE(std::holds_alternative<PageRequest>(decoded));
  const auto& request = std::get<PageRequest>(decoded);
  EXPECT_EQ(request.command, "set_dock_badge");
  EXPECT_EQ(request.args, (Json{{"label", "3"}}));

  // An explicit null and an absent member must both arrive as an empty object, so a command
  // handler does not have to tell them apart.
  for (const auto* args : {R"(,"args":null)", ""}) {
    const auto plain = decode_page_message(std::string(R"({"cmd":"c","key":"k-123")") + args + "}", kKey);
    ASSERT_TRUE(std::holds_alternative<PageRequest>(plain)) << args;
    EXPECT_EQ(std::get<PageRequest>(plain).args, Json::object()) << "absent arguments are an empty object";
  }
}

TEST(PageMessage, EveryFieldOfTheWrongTypeIsRefusedWithAnAnswer) {
  struct Case {
    std::string message;
    std::string answer;
  };
  // Missing, mistyped and wrong keys share this one answer. The row with a trailing space shows
  // that the comparison is exact, without trimming.
  const std::string not_ours = "the bridge is only for the app's own pages";
  // Rows about the command or the arguments carry the right key, and rows about the key carry a
  // usable command, so each has a single fault. An empty command counts as missing, while a null
  // one is reported by its type. The last rows have no key yet get the JSON answer, which fixes
  // the order: the shape of the message is judged before its key.
  const std::vector<Case> cases = {
      // The page key: missing, of every other type, or wrong.
      {R"({"cmd":"x"})", not_ours},
      {R"({"cmd":"x","key":123})", not_ours},
      {R"({"cmd":"x","key":null})", not_ours},
      {R"({"cmd":"x","key":true})", not_ours},
      {R"({"cmd":"x","key":["k-123"]})", not_ours},
      {R"({"cmd":"x","key":{"k":"k-123"}})", not_ours},
      {R"({"cmd":"x","key":"k-124"})", not_ours},
      {R"({"cmd":"x","key":"k-123 "})", not_ours},
      {R"({"cmd":"x","key":""})", not_ours},
      // The command name.
      {R"({"key":"k-123"})", "invalid bridge request: missing command name"},
      {R"({"cmd":"","key":"k-123"})", "invalid bridge request: missing command name"},
      {R"({"cmd":7,"key":"k-123"})", "invalid bridge request: the command name is a number"},
      {R"({"cmd":null,"key":"k-123"})", "invalid bridge request: the command name is null"},
      {R"({"cmd":["x"],"key":"k-123"})", "invalid bridge request: the command name is a list"},
      {R"({"cmd":{},"key":"k-123"})", "invalid bridge request: the command name is an object"},
      // The arguments.
      {R"({"cmd":"c","args":[1],"key":"k-123"})", "invalid bridge request: the arguments of c must be one JSON object, not a list"},
      {R"({"cmd":"c","args":"x","key":"k-123"})", "invalid bridge request: the arguments of c must be one JSON object, not a text"},
      {R"({"cmd":"c","args":false,"key":"k-123"})", "invalid bridge request: the arguments of c must be one JSON object, not a boolean"},
      {R"({"cmd":"c","args":2,"key":"k-123"})", "invalid bridge request: the arguments of c must be one JSON object, not a number"},
      // The message itself.
      {"", "invalid bridge request: not a JSON object"},
      {"{", "invalid bridge request: not a JSON object"},
      {R"(["cmd","x"])", "invalid bridge request: not a JSON object"},
      {R"("k-123")", "invalid bridge request: not a JSON object"},
      {"null", "invalid bridge request: not a JSON object"},
  };
  for (const auto& [message, answer] : cases) {
    const auto decoded = decode_page_message(message, kKey);
    // Must stop the test on a mismatch, because std::get on the wrong alternative below would
    // throw.
    ASSERT_TRUE(std::holds_alternative<RefusedMessage>(decoded)) << message;
    EXPECT_EQ(std::get<RefusedMessage>(decoded).answer, answer) << message;
    // The reason is a separate text from the answer sent back; only its presence is required, so
    // its wording may change freely.
    EXPECT_FALSE(std::get<RefusedMessage>(decoded).reason.empty()) << message;
  }
}

TEST(PageMessage, NestingIsCappedBeforeParsing) {
  // Puts the given JSON text two levels down: the message is level 1, its args object level 2, and
  // the label's own brackets start at level 3.
  const auto with_args = [](const std::string& label) {
    return R"({"cmd":"set_dock_badge","key":"k-123","args":{"label":)" + label + "}}";
  };
  // The message object and its arguments take two levels.
  EXPECT_TRUE(std::holds_alternative<PageRequest>(decode_page_message(with_args(nested(kMaxNesting - 2)), kKey)));
  // With the limit of 128, 126 inner levels plus 2 just fit, and 127 plus 2 make 129 and are
  // refused. The million-level inputs cover both arrays and objects, and the object one would get
  // a different answer if it were parsed first, being invalid JSON.
  for (const auto& deep : {nested(kMaxNesting - 1), nested(1'000'000), nested(1'000'000, R"({"a":)", "}")}) {
    const auto decoded = decode_page_message(with_args(deep), kKey);
    ASSERT_TRUE(std::holds_alternative<RefusedMessage>(decoded));
    EXPECT_EQ(std::get<RefusedMessage>(decoded).answer, "invalid bridge request: nested deeper than 128 levels");
  }
  // Deep nesting anywhere in the message counts, before the key is even looked at.
  EXPECT_TRUE(std::holds_alternative<RefusedMessage>(decode_page_message(R"({"x":)" + nested(500'000) + "}", kKey)));

  // Brackets inside texts are not nesting.
  const std::string brackets_in_text = R"({"cmd":"c","key":"k-123","args":{"t":")" + std::string(1000, '[') + R"(\"{"}})";
  // Counted as nesting, the 1000 brackets would pass the limit of 128. The escaped quote after
  // them must not end the text, or the brace behind it would be counted too.
  EXPECT_TRUE(std::holds_alternative<PageRequest>(decode_page_message(brackets_in_text, kKey)));
  // The first text is a single escaped backslash, so the quote after it does close the text. A
  // scanner that took that quote as escaped would lose track of where texts begin and count the
  // four brackets of the second one. The real depth is 1, which a limit of 1 allows.
  EXPECT_FALSE(nesting_exceeds(R"(["\\", "[[[["])", 1));
  // The same escaped backslash inside two real levels: 2 is over the limit of 1.
  EXPECT_TRUE(nesting_exceeds(R"([["\\"]])", 1));
}

TEST(PageMessage, WithoutAPageKeyTheKeyIsNotAsked) {
  // With no page key configured the check is skipped altogether, so even a numeric key, refused
  // when a key is set, is ignored.
  EXPECT_TRUE(std::holds_alternative<PageRequest>(decode_page_message(R"({"cmd":"c"})", std::nullopt)));
  EXPECT_TRUE(std::holds_alternative<PageRequest>(decode_page_message(R"({"cmd":"c","key":1})", std::nullopt)));
}
