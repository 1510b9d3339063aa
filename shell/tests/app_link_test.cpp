/*
 * Checks which link addresses become routes and how such a route reaches a page. The first tests
 * call parse_app_link and first_segment directly; the others drive an AppRouteOpener through
 * OpenerFixture, which plays the page with a flag, an optional delivery error and a list of
 * delivered routes. A route opened too early waits in the opener until page_listening() is called
 * and the clock then moves, so a test has to do both to see it arrive.
 */
#include "links/app_link.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "links/app_route_opener.h"
#include "manual_scheduler.h"

using namespace app_lib;
using namespace app_lib::links;
using namespace std::chrono_literals;

TEST(AppLink, OnlyPathsOfTheAppOnLocalhostOpen) {
  struct Case {
    std::string address;
    std::string route;  // empty: refused
    // Compared only for refused addresses. It stays empty where the refusal carries no host, as
    // for another scheme or an address that is too long.
    std::string host = "localhost";
  };
  const std::vector<Case> cases = {
      {"zibo://localhost/invite/3f9a-b2", "/invite/3f9a-b2"},
      {"zibo://localhost/reset-password?token=abc%2Bdef&email=a%40b.c#top", "/reset-password?token=abc%2Bdef&email=a%40b.c#top"},
      {"zibo://localhost/email-verified?token=x", "/email-verified?token=x"},
      {"zibo://localhost/", "/"},
      {"ZIBO://localhost/forgot-password", "/forgot-password"},
      {"zibo://localhost/c/u/chat/1/messages?q=olá mundo", "/c/u/chat/1/messages?q=olá mundo"},
      // Another host, or localhost dressed up.
      {"zibo://evil.example/invite/x", "", "evil.example"},
      {"zibo://LOCALHOST/x", "", "LOCALHOST"},
      {"zibo://localhost:8000/x", "", "localhost:8000"},
      {"zibo://user@localhost/x", "", "user@localhost"},
      {"zibo://localhost.evil.example/x", "", "localhost.evil.example"},
      {"zibo://evil.example\\@localhost/x", "", "evil.example"},
      // Not a path of the app.
      {"zibo://localhost", ""},
      {"zibo://localhost?x=1", ""},
      {"zibo://localhost#x", ""},
      {"zibo://localhost//evil.example/x", ""},
      {"zibo://localhost/\\evil.example", ""},
      {"zibo://localhost\\evil.example", ""},
      {"zibo://localhost/a\\b", ""},
      {"zibo://localhost/a?b=\\", ""},
      {"zibo://localhost/a\x01" "b", ""},
      {"zibo://localhost/a\tb", ""},
      {"zibo://localhost/a\x7f", ""},
      // The same once decoded.
      {"zibo://localhost/%2F%2Fevil.example", ""},
      {"zibo://localhost/%2Fevil.example", ""},
      {"zibo://localhost/a%5Cb", ""},
      {"zibo://localhost/a%0Ab", ""},
      {"zibo://localhost/a?x=%00", ""},
      {"zibo://localhost/a%C2%85b", ""},  // U+0085, a C1 control
      {"zibo://localhost/a%zz", ""},
      {"zibo://localhost/a%4", ""},
      {"zibo://localhost/a\xff", ""},  // not UTF-8: cannot travel as JSON text
      // Other schemes.
      {"https://localhost/x", "", ""},
      {"zibo:/localhost/x", "", ""},
      {"zibo:localhost/x", "", ""},
      {"/invite/x", "", ""},
      {"", "", ""},
      {"zibo://localhost/" + std::string(kMaxLinkBytes, 'a'), "", ""},
  };
  for (const auto& [address, route, host] : cases) {
    const auto parsed = parse_app_link(address);
    if (!route.empty()) {
      // The streamed reason is evaluated only when the assertion fails, so std::get does not throw
      // for a link that parsed.
      ASSERT_TRUE(std::holds_alternative<AppRoute>(parsed)) << address << ": " << std::get<RefusedLink>(parsed).reason;
      EXPECT_EQ(std::get<AppRoute>(parsed).route, route) << address;
    } else {
      ASSERT_TRUE(std::holds_alternative<RefusedLink>(parsed)) << address;
      EXPECT_EQ(std::get<RefusedLink>(parsed).host, host) << address;
      EXPECT_FALSE(std::get<RefusedLink>(parsed).reason.empty());
    }
  }
}

// The name ends at the second slash, the "?" or the "#", whichever comes first; with nothing
// before it, "/" remains.
TEST(AppLink, FirstSegmentNamesThePageWithoutItsToken) {
  EXPECT_EQ(first_segment("/invite/secret-token"), "/invite");
  EXPECT_EQ(first_segment("/reset-password?token=secret"), "/reset-password");
  EXPECT_EQ(first_segment("/#x"), "/");
}

namespace {

struct RecordingLog final : persistence::LogSink {
  std::vector<std::string> lines;
  void write(persistence::LogLevel level, std::string_view, std::string_view message) override {
    lines.push_back((level == persistence::LogLevel::Warn ? "WARN " : "INFO ") + std::string(message));
  }
};

// The log and the clock stand before the opener because members are built in declaration order and
// the opener's constructor takes both.
struct OpenerFixture {
  RecordingLog log;
  ManualScheduler clock;
  AppRouteOpener opener{log, clock};
  bool listening = false;
  // While set, emit answers with this error and records no route.
  std::optional<std::string> delivery_error;
  std::vector<std::string> delivered;

  // Separate from construction so that a test can open a link before there is a page. The
  // callbacks capture `this`, so the fixture has to stay where it is.
  void attach() {
    opener.attach({.listening = [this] { return listening; },
                   .emit = [this](const std::string& route) -> std::optional<std::string> {
                     if (delivery_error) return delivery_error;
                     delivered.push_back(route);
                     return std::nullopt;
                   }});
  }
  void page_listens() {
    listening = true;
    opener.page_listening();
    // A step of zero is enough: advance() also runs timers that are due right now.
    clock.advance(0ms);
  }
};

}  // namespace

TEST(AppRouteOpener, ARouteWaitsForAPageThatListensAndOnlyTheNewestWaits) {
  OpenerFixture fixture;
  // True means that the address was accepted, not that a page has the route.
  EXPECT_TRUE(fixture.opener.open("zibo://localhost/invite/first"));  // before the window exists
  fixture.attach();
  // Takes the place of "/invite/first", which is never delivered.
  EXPECT_TRUE(fixture.opener.open("zibo://localhost/forgot-password"));
  EXPECT_TRUE(fixture.delivered.empty()) << "no page listens yet";

  // Done by hand instead of through page_listens(), to look between the notice and the clock step.
  fixture.listening = true;
  fixture.opener.page_listening();
  EXPECT_TRUE(fixture.delivered.empty()) << "the page has its listen answer first";
  fixture.clock.advance(0ms);
  EXPECT_EQ(fixture.delivered, (std::vector<std::string>{"/forgot-password"}));

  fixture.page_listens();  // a later listener: nothing waits any more
  EXPECT_EQ(fixture.delivered.size(), 1u);
  EXPECT_TRUE(fixture.opener.open("zibo://localhost/c/u/chat/1/messages"));
  EXPECT_EQ(fixture.delivered.back(), "/c/u/chat/1/messages") << "a listening page gets it at once";
}

TEST(AppRouteOpener, ARouteThePageCouldNotTakeWaitsForTheNextListener) {
  OpenerFixture fixture;
  fixture.attach();
  fixture.listening = true;
  // The page counts as listening, so open() tries to deliver at once; the error makes the opener
  // keep the route.
  fixture.delivery_error = "the page could not take event open-app-route";
  fixture.opener.open("zibo://localhost/forgot-password");
  EXPECT_TRUE(fixture.opener.has_waiting_route());
  // Has to come before page_listens(), or the second attempt would fail as well.
  fixture.delivery_error.reset();
  fixture.page_listens();
  EXPECT_EQ(fixture.delivered, (std::vector<std::string>{"/forgot-password"}));
  EXPECT_FALSE(fixture.opener.has_waiting_route());
}

TEST(AppRouteOpener, RefusedAddressesOpenNothingAndAreLoggedWithoutTheirPathOrQuery) {
  OpenerFixture fixture;
  fixture.attach();
  fixture.listening = true;
  EXPECT_FALSE(fixture.opener.open("zibo://evil.example/reset-password?token=secret"));
  // The escape ends before "i", which is no hex digit, so the host holds the raw byte 0x1B. The
  // log must show it as the four characters \x1B.
  EXPECT_FALSE(fixture.opener.open("zibo://ev\x1bil/x?token=secret"));
  EXPECT_FALSE(fixture.opener.open("zibo://localhost//evil.example/?token=secret"));
  EXPECT_TRUE(fixture.opener.open("zibo://localhost/invite/secret"));
  EXPECT_EQ(fixture.delivered, (std::vector<std::string>{"/invite/secret"}));
  // No line contains "secret": a refusal names only host and reason, an accepted link only its
  // first segment.
  EXPECT_EQ(fixture.log.lines, (std::vector<std::string>{
      "WARN [ZiboLink] address refused (host \"evil.example\"): the host is not localhost",
      "WARN [ZiboLink] address refused (host \"ev\\x1Bil\"): the host is not localhost",
      "WARN [ZiboLink] address refused (host \"localhost\"): the path starts with \"//\"",
      "INFO [ZiboLink] opening an app link to /invite",
  }));
}
