/*
 * Drives the store plugin as a page would, by dispatching "plugin:store|..." commands and checking
 * their answers. A load opens a store and answers a resource id, which later get and set calls
 * must pass back. Writes run at once but auto-save timers wait until a test fires them, so the
 * file on disk can be compared exactly.
 */
#include <gtest/gtest.h>

#include "bridge/plugins/plugins.h"
#include "persistence/file_io.h"
#include <fstream>

#include "temp_dir.h"

using namespace app_lib;
using bridge::Answer;
using bridge::Json;

namespace {
// Ignores the delay and holds each action until fire(), so no test depends on real time.
struct ImmediateScheduler final : persistence::Scheduler {
  std::vector<std::function<void()>> pending;
  void run_after(std::chrono::milliseconds, std::function<void()> action) override { pending.push_back(std::move(action)); }
  void fire() {
    // Takes the list away first: an action that schedules another one would otherwise grow the
    // vector during the loop. The new action waits for the next fire().
    auto due = std::move(pending);
    for (auto& action : due) action();
  }
};
struct NullLog final : persistence::LogSink {
  void write(persistence::LogLevel, std::string_view, std::string_view) override {}
};

struct StoreFixture {
  TempDir dir;
  ImmediateScheduler scheduler;
  NullLog log;
  bridge::ResourceTable resources;
  // Built from dir, scheduler and log, so it has to stay declared after them; it is then also
  // destroyed before them.
  bridge::StoreRegistry stores{dir.path(), scheduler, [](persistence::Task task) { task(); }, log};
  bridge::Dispatcher dispatcher;
  StoreFixture() { bridge::add_store_plugin(dispatcher, resources, stores); }

  Answer call(const std::string& command, Json args) {
    std::optional<Answer> answer;
    dispatcher.dispatch(bridge::Call{"plugin:store|" + command, std::move(args), "main"}, [&](Answer a) { answer = std::move(a); });
    // Relies on the answer arriving before dispatch returns; a command that answered later would
    // make value() throw here.
    return answer.value();
  }
};
}  // namespace

TEST(StorePlugin, InstallIdFlowWritesOneMemberAndReopensTheSameStore) {
  StoreFixture fixture;
  const auto rid = fixture.call("load", {{"path", "zibo-app.json"}, {"options", {{"autoSave", true}}}}).value();
  // The answer is a pair of value and found flag, so a missing key can be told from a stored null.
  EXPECT_EQ(fixture.call("get", {{"rid", rid}, {"key", "install_id"}}).value(), Json::array({nullptr, false}));
  EXPECT_TRUE(fixture.call("set", {{"rid", rid}, {"key", "install_id"}, {"value", "6f0e2a9c-1b7d-4c3e-9a8b-5d4c3b2a1f0e"}}).ok());
  fixture.scheduler.fire();  // the 100 ms auto-save
  EXPECT_EQ(persistence::read_text_file(fixture.dir.path() / "zibo-app.json"),
            "{\n  \"install_id\": \"6f0e2a9c-1b7d-4c3e-9a8b-5d4c3b2a1f0e\"\n}");

  // The second load gives another id for the same path; the value set through the first id must be
  // visible through it.
  const auto again = fixture.call("load", {{"path", "zibo-app.json"}}).value();
  EXPECT_NE(again, rid) << "a new resource id";
  EXPECT_EQ(fixture.call("get", {{"rid", again}, {"key", "install_id"}}).value()[1], true) << "the same open store";
}

TEST(StorePlugin, PathsStayInTheDataFolderAndIdsMustBeOpen) {
  StoreFixture fixture;
  // Climbing out directly, climbing out through a subfolder, an absolute path and an empty one are
  // all refused, while a subfolder of the data folder is allowed.
  for (const std::string path : {"../zibo-app.json", "a/../../b.json", "/etc/passwd", ""}) {
    EXPECT_FALSE(fixture.call("load", {{"path", path}}).ok()) << path;
  }
  EXPECT_TRUE(fixture.call("load", {{"path", "nested/ok.json"}}).ok());
  // An id that was not handed out, a negative one and two of the wrong type must each come back as
  // an error answer, not as an exception out of dispatch.
  for (const Json& rid : {Json(999), Json(-1), Json("1"), Json(nullptr)}) {
    EXPECT_FALSE(fixture.call("get", {{"rid", rid}, {"key", "k"}}).ok()) << rid;
  }
}

TEST(StorePlugin, DamagedFileIsAnErrorForThePage) {
  StoreFixture fixture;
  std::ofstream(fixture.dir.path() / "zibo-app.json") << "{broken";
  const auto answer = fixture.call("load", {{"path", "zibo-app.json"}});
  EXPECT_FALSE(answer.ok());
}
