/*
 * Exercises the way from a page's JSON request to the native side, and from native events back to
 * the page. BridgeFixture joins a dispatcher to recording versions of the notification centre, the
 * dock and the log; its call() sends raw text and returns the answer. The event tests put an
 * EventHub on a RecordingPage, which keeps each delivery as text. Both sides meet in the
 * ChatNotifications tests, where setup() receives a Handle and a click then travels through it to
 * the hub and the page.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/set_once.h"
#include "app/status_menu.h"
#include "bridge/dispatcher.h"
#include "bridge/event_hub.h"
#include "bridge/permissions.h"
#include "bridge/program_commands.h"
#include "chat_notifications/chat_notifications.h"
#include "manual_scheduler.h"

using namespace app_lib;
using bridge::Answer;
using bridge::Json;

namespace {

// Answers inside the call itself, so the log lines and errors that follow from an answer are there
// as soon as the tested call returns. Authorisation is refused each time, which is why the
// expected logs say granted=false.
struct RecordingCenter final : chat_notifications::NotificationCenter {
  std::vector<chat_notifications::NotificationRequest> requests;
  ClickHandler delegate;
  int authorisations = 0;
  std::optional<std::string> add_error;
  void set_delegate(ClickHandler handler) override { delegate = std::move(handler); }
  void set_close_handler(CloseHandler) override {}
  void request_authorization(std::function<void(bool)> completion) override {
    ++authorisations;
    completion(false);
  }
  void add(const chat_notifications::NotificationRequest& request, ErrorCallback completion) override {
    requests.push_back(request);
    // The request above is recorded even when add_error makes it fail.
    completion(add_error);
  }
};

struct RecordingLog final : persistence::LogSink {
  std::vector<std::string> lines;
  void write(persistence::LogLevel level, std::string_view target, std::string_view message) override {
    lines.push_back(std::string(target) + " " + (level == persistence::LogLevel::Warn ? "WARN " : "INFO ") +
                    std::string(message));
  }
};

// Keeps a missing label (nullopt) apart from an empty one, since the tests expect different
// entries for them.
struct RecordingDock final : dock::DockTile {
  std::vector<std::optional<std::string>> labels;
  void set_badge_label(const std::optional<std::string>& label) override { labels.push_back(label); }
};

// A delivery is recorded even when `reachable` is false; only the returned value tells the hub
// that it failed. Tests therefore clear the list after a failed delivery.
struct RecordingPage final : bridge::PageLink {
  std::vector<std::pair<std::uint32_t, std::string>> deliveries;  // serialised as the transport does
  bool reachable = true;
  bool deliver_to_current_page(std::uint32_t callback, const Json& message) override {
    deliveries.emplace_back(callback, message.dump());
    return reachable;
  }
};

// Lets code that knows only AppHandle emit into a hub. It keeps a reference, so the hub has to be
// alive whenever emit is called.
struct Handle final : AppHandle {
  bridge::EventHub& hub;
  explicit Handle(bridge::EventHub& events) : hub(events) {}
  // Passes on the hub's result: nullopt when nothing failed, otherwise the error text.
  std::optional<std::string> emit(std::string_view event, const nlohmann::json& payload) override {
    return hub.emit(event, payload);
  }
};

// The order of the members matters: `notifications` is built from the four before it, and the
// constructor body registers commands that use it and the dock.
struct BridgeFixture {
  RecordingCenter center;
  RecordingLog log;
  RecordingDock dock;
  ManualScheduler clock;
  // Empty until setup() fills it; a click before that finds no handle and is dropped.
  SetOnce<std::shared_ptr<AppHandle>> handle_cell;
  chat_notifications::ChatNotifications notifications{center, log, clock, handle_cell};
  bridge::Dispatcher dispatcher;

  BridgeFixture() { bridge::add_program_commands(dispatcher, notifications, dock); }

  // Takes raw text, not Json, so that malformed requests can be sent too. `label` says which page
  // is asking. The callback writes to locals by reference, so the answer has to arrive before
  // dispatch() returns.
  Answer call(const std::string& raw, const std::string& label = "main") {
    std::optional<Answer> answer;
    int answers = 0;
    dispatcher.dispatch(raw, label, [&](Answer a) {
      ++answers;
      answer = std::move(a);
    });
    EXPECT_EQ(answers, 1) << raw;
    // The fallback turns a missing answer into an ordinary error, so the test fails with a message
    // and does not read an empty optional.
    return answer.value_or(Answer::error("no answer"));
  }
};

}  // namespace

// Runs 20 requests, five arguments with four problems each, and spoils a single argument per
// request, so the error can only be about that one.
TEST(BridgeArguments, SendChatNotificationChecksEachArgumentInOrder) {
  const Json complete = {{"title", "Ana"}, {"body", "Oi"}, {"route", "/c/x/chat/1/messages"},
                         {"identifier", "zibo-1"}, {"threadId", "chat-1"}};
  // The loop variable has to be a std::string: the list holds plain character pointers, and "`" +
  // name would not compile with those.
  for (const std::string name : {"title", "body", "route", "identifier", "threadId"}) {
    // nullopt means that the key is left out, while Json(nullptr) keeps the key with a null value;
    // both have to be refused.
    for (const auto& [problem, bad] : std::vector<std::pair<std::string, std::optional<Json>>>{
             {"missing", std::nullopt}, {"null", Json(nullptr)}, {"number", Json(3)}, {"object", Json::object()}}) {
      // A new fixture for each case, so that an empty request list speaks for this case alone.
      BridgeFixture fixture;
      Json args = complete;
      if (bad) args[name] = *bad; else args.erase(name);
      const auto answer = fixture.call(Json{{"cmd", "send_chat_notification"}, {"args", args}}.dump());
      ASSERT_FALSE(answer.ok()) << name << " " << problem;
      EXPECT_NE(answer.error_text().find("`" + name + "`"), std::string::npos) << answer.error_text();
      EXPECT_NE(answer.error_text().find("`send_chat_notification`"), std::string::npos);
      EXPECT_TRUE(fixture.center.requests.empty()) << "nothing is posted";
    }
  }
}

TEST(BridgeArguments, EmptyTextsAreAcceptedAndAnEmptyThreadMeansNoThread) {
  BridgeFixture fixture;
  const auto answer = fixture.call(R"({"cmd":"send_chat_notification","args":{"title":"","body":"","route":"/r","identifier":"i","threadId":""}})");
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), Json(true));
  ASSERT_EQ(fixture.center.requests.size(), 1u);
  // The empty threadId became nullopt, while the empty title and body passed as ordinary texts.
  EXPECT_FALSE(fixture.center.requests[0].thread_identifier);

  fixture.call(R"({"cmd":"send_chat_notification","args":{"title":"t","body":"b","route":"/r","identifier":"i","threadId":"chat-9"}})");
  EXPECT_EQ(fixture.center.requests[1].thread_identifier, "chat-9");
}

// An absent label and a null label both reach the dock as nullopt, whereas "" arrives as an empty
// text. A label of another type is refused before the dock is touched.
TEST(BridgeArguments, DockBadgeTakesTextNullOrNothing) {
  BridgeFixture fixture;
  struct Case {
    std::string args;
    bool ok;
    std::optional<std::string> applied;
  };
  const std::vector<Case> cases = {
      {R"({"label":"3"})", true, "3"},   {R"({"label":"●"})", true, "●"}, {R"({"label":""})", true, ""},
      {R"({"label":null})", true, std::nullopt}, {R"({})", true, std::nullopt},
      {R"({"label":3})", false, {}},     {R"({"label":["3"]})", false, {}},
  };
  for (const auto& c : cases) {
    // The fixture is shared by all cases and its list keeps growing, so each case compares with
    // the size it found.
    const auto before = fixture.dock.labels.size();
    const auto answer = fixture.call(R"({"cmd":"set_dock_badge","args":)" + c.args + "}");
    EXPECT_EQ(answer.ok(), c.ok) << c.args;
    if (c.ok) {
      EXPECT_EQ(answer.value(), Json(nullptr));
      ASSERT_EQ(fixture.dock.labels.size(), before + 1) << "every call is applied";
      EXPECT_EQ(fixture.dock.labels.back(), c.applied) << c.args;
    } else {
      EXPECT_EQ(fixture.dock.labels.size(), before);
      EXPECT_NE(answer.error_text().find("`label`"), std::string::npos);
    }
  }
}

// The list goes from text that is no JSON, through JSON that is no object and a missing, empty or
// non-text cmd, to args that are no object and commands nobody registered. Each must still get
// exactly one answer, which call() checks.
TEST(BridgeRequests, MalformedRequestsAreAnsweredWithAnError) {
  BridgeFixture fixture;
  for (const std::string raw : {"", "{", "[]", "42", "null", R"({"args":{}})", R"({"cmd":""})", R"({"cmd":7})",
                                R"({"cmd":"set_dock_badge","args":[1]})", R"({"cmd":"set_dock_badge","args":"x"})",
                                R"({"cmd":"unknown_command"})", R"({"cmd":"plugin:nothing|here"})"}) {
    EXPECT_FALSE(fixture.call(raw).ok()) << raw;
  }
  EXPECT_TRUE(fixture.call(R"({"cmd":"set_dock_badge"})").ok()) << "absent arguments are an empty object";
}

TEST(BridgePermissions, GrantsTheTableToMainOnlyAndRefusesWithTheExactText) {
  // Pins the size of the table: granting or withdrawing a command means changing this number too.
  EXPECT_EQ(bridge::granted_command_count(), 132u);
  EXPECT_TRUE(bridge::is_granted("plugin:window|show", "main"));
  EXPECT_FALSE(bridge::is_granted("plugin:window|show", "other"));
  EXPECT_FALSE(bridge::is_granted("plugin:window|set_size", "main"));
  EXPECT_FALSE(bridge::is_granted("plugin:window-state|save_window_state", "main"));

  BridgeFixture fixture;
  // Refused by the permission table, even though the page is main. The tray command below fails
  // with another text, which tells an unsupported command from a forbidden one.
  const auto refused = fixture.call(R"({"cmd":"plugin:window|set_size","args":{"label":"main"}})");
  EXPECT_EQ(refused.error_text(), "Command plugin:window|set_size not allowed by ACL");
  const auto unsupported = fixture.call(R"({"cmd":"plugin:tray|new"})");
  EXPECT_EQ(unsupported.error_text(), "plugin:tray|new is not supported on this platform");
  // Program commands are open to every page of the shell.
  EXPECT_TRUE(fixture.call(R"({"cmd":"set_dock_badge"})", "other").ok());
}

// The route carries accents, quotes, "&", "/" and "#" so that any loss in writing or reading the
// JSON shows up as a difference.
TEST(BridgeEvents, ARouteRoundTripsExactlyToEveryListener) {
  RecordingPage page;
  bridge::EventHub hub(page);
  const auto first = hub.listen("chat-notification-clicked", 11, page.current_page());
  hub.listen("chat-notification-clicked", 12, page.current_page());
  hub.listen("other-event", 13, page.current_page());
  const std::string route = "/c/8f14e45f-ceea-4d6a-9c1b-2f4e8b9a0c11/chat/42/messages?q=olá mundo&x=a/b#fim \"quoted\"";

  // emit returns an optional error, so false means success here and true means failure.
  EXPECT_FALSE(hub.emit("chat-notification-clicked", Json(route)));
  // Two of the three listeners: the one with callback 13 waits for another event.
  ASSERT_EQ(page.deliveries.size(), 2u);
  for (const auto& [callback, text] : page.deliveries) {
    const auto message = Json::parse(text);
    EXPECT_EQ(message["payload"].get<std::string>(), route);
    EXPECT_EQ(message["event"], "chat-notification-clicked");
  }
  // Only callback 11 goes; callback 12 listens for the same event and still hears the next emit.
  EXPECT_TRUE(hub.unlisten("chat-notification-clicked", first));
  page.deliveries.clear();
  hub.emit("chat-notification-clicked", Json(route));
  EXPECT_EQ(page.deliveries.size(), 1u);

  page.reachable = false;
  EXPECT_TRUE(hub.emit("chat-notification-clicked", Json(route))) << "a failed delivery is reported";
  // The failed attempt was recorded as well and would spoil the check for an empty list below.
  page.deliveries.clear();
  hub.clear();
  EXPECT_FALSE(hub.emit("chat-notification-clicked", Json(route))) << "no listeners: dropped without error";
  EXPECT_TRUE(page.deliveries.empty());
}

// A registration belongs to the page it was made for. Callback numbers can repeat after a reload,
// so the number alone cannot tell whose function would be called.
TEST(BridgeEvents, ListenersOfAPageThatIsGoneHearNothing) {
  RecordingPage page;
  bridge::EventHub hub(page);
  hub.listen("chat-notification-clicked", 3, page.current_page());
  // The hub is not cleared here, so the old registration is still in it and has to be recognised
  // as stale when the event is emitted.
  page.next_page();  // a reload: the new page's callback 3 is another function
  EXPECT_TRUE(hub.emit("chat-notification-clicked", Json("/r"))) << "reported as not delivered";
  EXPECT_TRUE(page.deliveries.empty());

  hub.listen("chat-notification-clicked", 3, page.current_page());
  hub.emit("chat-notification-clicked", Json("/r"));
  // One and not two: the stale registration has the same callback number but must not be delivered
  // to the new page.
  EXPECT_EQ(page.deliveries.size(), 1u) << "the new page's own listener hears it";
}

// Besides letters and digits, the good names use "-", "/", ":" and "_". An empty name is refused,
// as are a space, a dot, a semicolon and a character outside ASCII.
TEST(BridgeEvents, EventNamesUseTheAllowedCharactersOnly) {
  for (const std::string good : {"chat-notification-clicked", "a/b:c_d", "x1"}) EXPECT_TRUE(bridge::is_valid_event_name(good));
  for (const std::string bad : {"", "with space", "emoji✓", "semi;colon", "dot.ted"}) EXPECT_FALSE(bridge::is_valid_event_name(bad));
}

TEST(ChatNotifications, SetupHappensOnceAndClicksEmitTheRoute) {
  BridgeFixture fixture;
  RecordingPage page;
  bridge::EventHub hub(page);
  hub.listen("chat-notification-clicked", 7, page.current_page());

  fixture.notifications.setup(std::make_shared<Handle>(hub));
  // Brings a different handle, yet must neither ask for authorisation again nor replace the first
  // one.
  fixture.notifications.setup(std::make_shared<Handle>(hub));
  EXPECT_EQ(fixture.center.authorisations, 1) << "a second set-up does nothing";
  ASSERT_TRUE(fixture.center.delegate);

  // Calls the stored handler as the centre would on a click; the route is logged first and then
  // emitted.
  fixture.center.delegate(std::string("/c/u/chat/1/messages"));
  ASSERT_EQ(page.deliveries.size(), 1u);
  EXPECT_EQ(Json::parse(page.deliveries[0].second)["payload"], "/c/u/chat/1/messages");
  fixture.center.delegate(std::nullopt);  // a notification without a route: nothing happens
  EXPECT_EQ(page.deliveries.size(), 1u);

  EXPECT_EQ(fixture.log.lines, (std::vector<std::string>{
      "app_lib::chat_notifications INFO [ZiboNotif] requestAuthorization granted=false",
      "app_lib::chat_notifications INFO [ZiboNotif] click → emitting route /c/u/chat/1/messages",
  }));
}

// Goes through three failures in turn: a click without a handle, a request the centre rejects and
// an event the page cannot take. The expected lines follow that order.
TEST(ChatNotifications, FailuresAreLoggedAsWarnings) {
  BridgeFixture fixture;
  // This click is lost, not kept: after setup() the log shows no second attempt for it.
  fixture.notifications.did_receive_response(std::string("/r"));  // before set-up
  fixture.center.add_error = "service gone";
  // The empty thread id sends the request straight to the centre, whose error comes back within
  // this call.
  fixture.notifications.send("t", "b", "/r", "i", "");

  RecordingPage page;
  // The listener exists and belongs to the current page, so the emit fails at the delivery itself.
  page.reachable = false;
  bridge::EventHub hub(page);
  hub.listen("chat-notification-clicked", 1, page.current_page());
  fixture.notifications.setup(std::make_shared<Handle>(hub));
  fixture.center.delegate(std::string("/r"));

  const std::vector<std::string> expected = {
      "app_lib::chat_notifications INFO [ZiboNotif] click → emitting route /r",
      "app_lib::chat_notifications WARN [ZiboNotif] APP_HANDLE não inicializado — clique descartado",
      "app_lib::chat_notifications WARN [ZiboNotif] add request failed: service gone",
      "app_lib::chat_notifications INFO [ZiboNotif] requestAuthorization granted=false",
      "app_lib::chat_notifications INFO [ZiboNotif] click → emitting route /r",
      "app_lib::chat_notifications WARN [ZiboNotif] emit falhou: the page could not take event chat-notification-clicked",
  };
  EXPECT_EQ(fixture.log.lines, expected);
}

// set() reports whether the value was taken; a refused second value leaves the first in place.
TEST(SetOnce, KeepsTheFirstValue) {
  SetOnce<int> cell;
  EXPECT_FALSE(cell.get());
  EXPECT_TRUE(cell.set(1));
  EXPECT_FALSE(cell.set(2));
  EXPECT_EQ(cell.get(), 1);
}

// Native listeners do not belong to a page: clear() removes the page's registrations and leaves
// these. They still hear only their own event, so "x" is missing from the list.
TEST(BridgeEvents, TheShellHearsWhatThePageEmits) {
  RecordingPage page;
  bridge::EventHub hub(page);
  std::vector<Json> heard;
  hub.listen_natively("app-language-changed", [&](const Json& payload) { heard.push_back(payload); });
  hub.emit("app-language-changed", Json("en"));
  hub.emit("other-event", Json("x"));
  hub.clear();  // a new page: the shell's own listener stays
  hub.emit("app-language-changed", Json("pt-BR"));
  EXPECT_EQ(heard, (std::vector<Json>{"en", "pt-BR"}));
  EXPECT_TRUE(page.deliveries.empty());
}

// Upper and lower case do not matter, and a region after "en" changes nothing.
TEST(StatusMenu, SpeaksTheAppsLanguagePortugueseUnlessEnglish) {
  for (const auto* english : {"en", "en-US", "EN-gb"}) {
    EXPECT_EQ(status_menu_texts(english).show, "Show Zibo") << english;
    EXPECT_EQ(status_menu_texts(english).quit, "Quit Zibo") << english;
  }
  // "es" shares only its first letter with English, and "" and "e" are too short to match; all of
  // them fall back to Portuguese.
  for (const auto* portuguese : {"pt-BR", "pt", "es", "", "e"}) {
    EXPECT_EQ(status_menu_texts(portuguese).show, "Mostrar o Zibo") << portuguese;
    EXPECT_EQ(status_menu_texts(portuguese).quit, "Sair do Zibo") << portuguese;
  }
}
