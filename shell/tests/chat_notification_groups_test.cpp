/*
 * Tests how messages of one chat are gathered into a single notification and how repeated failures
 * are condensed in the log. Two things move NotificationGroups forward here: answer_all()
 * completes the open requests, and clock.advance() lets the waiting time between requests pass.
 * Messages that arrive meanwhile are merged, so the next request carries the newest text and a
 * count. The last test runs grouping and failure log together through ChatNotifications.
 */
#include "chat_notifications/notification_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat_notifications/chat_notifications.h"
#include "chat_notifications/repeated_failure_log.h"
#include "manual_scheduler.h"

using namespace app_lib;
using namespace app_lib::chat_notifications;
using namespace std::chrono_literals;

namespace {

// A notification centre that answers only when the test says so, as the real one answers later.
struct QueuedCenter final : NotificationCenter {
  // `completion` is emptied once the request is answered, so a non-empty one marks a request that
  // is still open.
  struct Posted {
    NotificationRequest request;
    ErrorCallback completion;
  };
  std::vector<Posted> posted;
  CloseHandler close;
  void set_delegate(ClickHandler) override {}
  void set_close_handler(CloseHandler handler) override { close = std::move(handler); }
  void request_authorization(std::function<void(bool)> completion) override { completion(true); }
  // Only stores the request; the sender hears nothing until answer_all().
  void add(const NotificationRequest& request, ErrorCallback completion) override {
    posted.push_back({request, std::move(completion)});
  }
  // Answers every open request.
  void answer_all(const std::optional<std::string>& error = std::nullopt) {
    // The exchange empties the completion before calling it, so each one runs once. A completion
    // must not call add() from inside this loop, because growing `posted` could move the entries
    // being walked; the groups send their next request from a timer instead.
    for (auto& entry : posted) {
      if (entry.completion) std::exchange(entry.completion, nullptr)(error);
    }
  }
};

struct RecordingLog final : persistence::LogSink {
  std::vector<std::string> lines;
  void write(persistence::LogLevel, std::string_view, std::string_view message) override {
    lines.emplace_back(message);
  }
};

// Every n gives its own identifier, body and route, so a test can see which message a notification
// shows: message("7", 50) has identifier "zibo-7-50" and a route ending in "?m=50".
NotificationRequest message(const std::string& thread, int n) {
  return {.identifier = "zibo-" + thread + "-" + std::to_string(n),
          .title = "# " + thread,
          .body = "Ana: mensagem " + std::to_string(n),
          .thread_identifier = thread,
          .route = "/c/u/chat/" + thread + "/messages?m=" + std::to_string(n)};
}

struct GroupsFixture {
  QueuedCenter center;
  ManualScheduler clock;
  std::vector<std::optional<std::string>> outcomes;
  // The callback receives the result of each request, nullopt for success. It writes to
  // `outcomes`, which is therefore declared first.
  NotificationGroups groups{center, clock, [this](const std::optional<std::string>& error) { outcomes.push_back(error); }};

  // Lets every open request answer and every wait pass, until nothing is left to send.
  void settle() {
    // Both conditions are needed: with no timer set, an open request can still start one when it
    // is answered. Answering comes first so that the advance can then fire that timer. The limit
    // of 100 rounds ends the loop if the groups never come to rest.
    for (int round = 0; round < 100 && !(clock.idle() && open_requests() == 0); ++round) {
      center.answer_all();
      clock.advance(NotificationGroups::kMinInterval);
    }
  }
  std::size_t open_requests() const {
    std::size_t open = 0;
    for (const auto& entry : center.posted) open += entry.completion ? 1 : 0;
    return open;
  }
};

}  // namespace

// Message 1 leaves at once. Messages 2 to 50 find its request open and are merged into one
// follow-up.
TEST(ChatNotificationGroups, ABurstForOneChatBecomesOneNotificationWithTheNewestTextAndTheCount) {
  GroupsFixture fixture;
  for (int n = 1; n <= 50; ++n) fixture.groups.post(message("7", n));
  ASSERT_EQ(fixture.center.posted.size(), 1u) << "the first goes at once, the rest wait for its answer";
  EXPECT_EQ(fixture.center.posted[0].request.body, "Ana: mensagem 1") << "a single message carries no count";

  fixture.center.answer_all();
  // One millisecond short of the interval, then exactly on it, which pins the limit from both
  // sides.
  fixture.clock.advance(NotificationGroups::kMinInterval - 1ms);
  EXPECT_EQ(fixture.center.posted.size(), 1u) << "no second request before the interval";
  fixture.clock.advance(1ms);
  ASSERT_EQ(fixture.center.posted.size(), 2u);
  fixture.settle();
  ASSERT_EQ(fixture.center.posted.size(), 2u) << "nothing was left to send";

  const auto& first = fixture.center.posted[0].request;
  const auto& last = fixture.center.posted[1].request;
  EXPECT_EQ(last.identifier, first.identifier) << "the newest replaces the chat's notification";
  EXPECT_EQ(last.identifier, NotificationGroups::identifier_of("7"));
  EXPECT_EQ(last.title, "# 7");
  // The count covers the whole notification: message 1, which was already shown, and the 49 that
  // waited make 50.
  EXPECT_EQ(last.body, "Ana: mensagem 50\n50 novas mensagens");
  EXPECT_EQ(last.route, "/c/u/chat/7/messages?m=50") << "a click opens the newest message's route";
  EXPECT_EQ(last.thread_identifier, "7");
}

TEST(ChatNotificationGroups, ChatsAreGroupedAndPacedEachOnTheirOwn) {
  GroupsFixture fixture;
  fixture.groups.post(message("1", 1));
  fixture.groups.post(message("2", 1));
  fixture.groups.post(message("1", 2));
  ASSERT_EQ(fixture.center.posted.size(), 2u) << "another chat does not wait for the first";
  EXPECT_NE(fixture.center.posted[0].request.identifier, fixture.center.posted[1].request.identifier);
  fixture.settle();
  ASSERT_EQ(fixture.center.posted.size(), 3u);
  // The third request is the second one for chat 1; chat 2 had nothing waiting and sends no more.
  EXPECT_EQ(fixture.center.posted[2].request.body, "Ana: mensagem 2\n2 novas mensagens");
}

// The failed request is not repeated as such. Its message still counts, so the follow-up shows
// message 2 with a count of 2.
TEST(ChatNotificationGroups, AFailedRequestStillLetsTheNewestStateThrough) {
  GroupsFixture fixture;
  fixture.groups.post(message("1", 1));
  fixture.groups.post(message("1", 2));
  fixture.center.answer_all("Timeout was reached");
  fixture.settle();
  ASSERT_EQ(fixture.center.posted.size(), 2u);
  EXPECT_EQ(fixture.center.posted[1].request.body, "Ana: mensagem 2\n2 novas mensagens");
  EXPECT_EQ(fixture.outcomes, (std::vector<std::optional<std::string>>{"Timeout was reached", std::nullopt}));
}

// Closing means that the user is done with what was shown, so the count restarts. Message 3 then
// stands alone and has no count line, where it would otherwise be the third.
TEST(ChatNotificationGroups, AClosedNotificationStartsTheCountAgain) {
  GroupsFixture fixture;
  fixture.groups.post(message("1", 1));
  fixture.groups.post(message("1", 2));
  fixture.settle();
  fixture.groups.closed(NotificationGroups::identifier_of("1"));
  fixture.groups.closed("message:other");  // not a chat's: ignored
  fixture.groups.post(message("1", 3));
  ASSERT_EQ(fixture.center.posted.size(), 3u);
  EXPECT_EQ(fixture.center.posted[2].request.body, "Ana: mensagem 3");

  // Closed while newer messages wait: those still count.
  fixture.groups.post(message("1", 4));
  fixture.groups.post(message("1", 5));
  // Message 3 is in the open request, while 4 and 5 wait behind it. Closing drops the 3 from the
  // count and keeps the two that were never shown, so the result is 2 and not 3.
  fixture.groups.closed(NotificationGroups::identifier_of("1"));
  fixture.settle();
  EXPECT_EQ(fixture.center.posted.back().request.body, "Ana: mensagem 5\n2 novas mensagens");
}

// A message is recognised by its identifier, here "zibo-1-1" both times. Had it been counted
// twice, the body would end with "2 novas mensagens".
TEST(ChatNotificationGroups, TheSameMessageSentAgainChangesTheTextNotTheCount) {
  GroupsFixture fixture;
  auto edited = message("1", 1);
  fixture.groups.post(edited);
  edited.body = "Ana: mensagem 1 (editada)";
  fixture.groups.post(edited);
  fixture.settle();
  EXPECT_EQ(fixture.center.posted.back().request.body, "Ana: mensagem 1 (editada)");
}

TEST(ChatNotificationGroups, TheCountSpeaksThePageLanguage) {
  struct Case {
    std::string language;
    std::string line;
  };
  // The choice follows the same rule as the status menu: English for "en" in any case and with any
  // region, Portuguese for everything else, the empty language included.
  for (const auto& [language, line] : std::vector<Case>{{"pt-BR", "3 novas mensagens"},
                                                        {"", "3 novas mensagens"},
                                                        {"es", "3 novas mensagens"},
                                                        {"en", "3 new messages"},
                                                        {"en-US", "3 new messages"},
                                                        {"EN-gb", "3 new messages"}}) {
    EXPECT_EQ(count_line(3, language), line) << language;
  }
  GroupsFixture fixture;
  fixture.groups.set_language("en");
  fixture.groups.post(message("1", 1));
  fixture.groups.post(message("1", 2));
  fixture.settle();
  EXPECT_EQ(fixture.center.posted.back().request.body, "Ana: mensagem 2\n2 new messages");
}

// Each failure text is a kind of its own. The first failure of a kind is written at once, and
// later ones are only counted until the interval ends.
TEST(RepeatedFailureLog, LogsEachKindOnceThenASummaryPerIntervalWhileItRepeats) {
  RecordingLog log;
  ManualScheduler clock;
  RepeatedFailureLog failures(log, clock, "target", "add request failed: ", 30s);
  for (int i = 0; i < 400; ++i) failures.failed("Timeout was reached");
  failures.failed("no service");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"add request failed: Timeout was reached", "add request failed: no service"}));

  // Of 400 timeouts one was written, which leaves 399 for the summary. "no service" had no repeats
  // and gets no line, so the total is three.
  clock.advance(30s);
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[2], "add request failed: Timeout was reached (399 more in the last 30 s)");
  failures.failed("Timeout was reached");
  clock.advance(30s);
  EXPECT_EQ(log.lines.back(), "add request failed: Timeout was reached (1 more in the last 30 s)");
  // Nothing failed in this interval, so the watch on this kind ends and the next failure is
  // written in full again.
  clock.advance(30s);
  EXPECT_EQ(log.lines.size(), 4u) << "a quiet interval writes nothing";
  failures.failed("Timeout was reached");
  EXPECT_EQ(log.lines.back(), "add request failed: Timeout was reached") << "after a quiet interval it is news again";
}

TEST(ChatNotifications, ABurstAcrossChatsLogsOneLinePerFailureKindAndRequestsWithoutThreadStandAlone) {
  QueuedCenter center;
  RecordingLog log;
  ManualScheduler clock;
  SetOnce<std::shared_ptr<AppHandle>> handle;
  ChatNotifications notifications(center, log, clock, handle);
  for (int n = 0; n < 400; ++n) {
    // Spreads the 400 messages over chats 0 to 3, 100 for each.
    const auto chat = std::to_string(n % 4);
    notifications.send("# " + chat, "mensagem " + std::to_string(n), "/c/u/chat/" + chat + "/messages",
                       "zibo-" + std::to_string(n), chat);
  }
  EXPECT_EQ(center.posted.size(), 4u) << "one request per chat while the first ones are open";
  center.answer_all("Timeout was reached");
  // Ten rounds are more than needed. The first sends the follow-up of each of the four chats,
  // which makes 4 + 4 = 8 requests; the others show that a failed follow-up is not sent again by
  // itself.
  for (int round = 0; round < 10; ++round) {
    clock.advance(NotificationGroups::kMinInterval);
    center.answer_all("Timeout was reached");
  }
  EXPECT_EQ(center.posted.size(), 8u) << "then the newest of each chat, once";
  // All eight requests failed for the same reason, yet only the first failure is written.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"[ZiboNotif] add request failed: Timeout was reached"}));

  // Without a thread id: each request on its own, at once, as the page named it.
  notifications.send("Convite", "Bruno convidou você", "/manage-enterprises", "zibo-a", "");
  notifications.send("Convite", "Carla convidou você", "/manage-enterprises", "zibo-b", "");
  ASSERT_EQ(center.posted.size(), 10u);
  EXPECT_EQ(center.posted[8].request.body, "Bruno convidou você");
  // Without a thread nothing is merged, so both invitations are posted although title and route
  // are the same.
  EXPECT_NE(center.posted[8].request.identifier, center.posted[9].request.identifier);
  EXPECT_FALSE(center.posted[9].request.thread_identifier);
}
