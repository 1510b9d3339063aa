/*
 * Exercises SettingsStore against a real temporary folder but with time and writing under the
 * test's control. StoreFixture supplies the store with a hand-driven clock, a writer that counts
 * and runs each task at once, and a list that collects errors. A test changes the store, advances
 * the clock and then looks at the write count or the file itself. The store calls back into the
 * fixture, so the fixture has to outlive it.
 */
#include "persistence/settings_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "manual_scheduler.h"
#include "persistence/file_io.h"
#include "temp_dir.h"

using app_lib::persistence::SettingsStore;
using namespace std::chrono_literals;

namespace {

// The default path is built from dir, so dir must stay declared before file.
struct StoreFixture {
  TempDir dir;
  ManualScheduler clock;
  int writes = 0;
  std::vector<std::string> errors;
  std::filesystem::path file = dir.path() / "app.example" / "zibo-app.json";

  // The writer runs its task inline, so when the count has gone up the attempt to write is already
  // over. It counts tasks handed over, including one that fails.
  std::unique_ptr<SettingsStore> open(bool auto_save = true) {
    return std::make_unique<SettingsStore>(
        file, SettingsStore::Options{.auto_save = auto_save}, clock,
        [this](app_lib::persistence::Task task) {
          ++writes;
          task();
        },
        [this](const std::string& error) { errors.push_back(error); });
  }
  // The marker keeps a file that gives no text apart from an empty one, which the damaged-file
  // test expects to read back as "".
  std::string on_disk() const { return app_lib::persistence::read_text_file(file).value_or("<none>"); }
};

}  // namespace

TEST(SettingsStore, MissingFileIsAnEmptyStoreAndNothingIsWrittenUntilAChange) {
  StoreFixture fixture;
  auto store = fixture.open();
  EXPECT_EQ(store->length(), 0u);
  EXPECT_FALSE(store->get("install_id"));
  fixture.clock.advance(1s);
  EXPECT_EQ(fixture.writes, 0);
  EXPECT_FALSE(std::filesystem::exists(fixture.file));
}

TEST(SettingsStore, AutoSaveWaitsFor100msAfterTheLastChange) {
  StoreFixture fixture;
  auto store = fixture.open();
  store->set("install_id", "9b2d4c6e-1f3a-4b5c-8d7e-0a1b2c3d4e5f");
  fixture.clock.advance(60ms);
  store->set("other", 1);  // restarts the wait
  fixture.clock.advance(60ms);
  // 120 ms have passed since the first change but only 60 ms since the second, so a wait that was
  // not restarted would already have written.
  EXPECT_EQ(fixture.writes, 0);
  fixture.clock.advance(40ms);
  EXPECT_EQ(fixture.writes, 1);
  EXPECT_EQ(fixture.on_disk(),
            "{\n  \"install_id\": \"9b2d4c6e-1f3a-4b5c-8d7e-0a1b2c3d4e5f\",\n  \"other\": 1\n}");
  fixture.clock.advance(1s);
  EXPECT_EQ(fixture.writes, 1);
}

TEST(SettingsStore, ExplicitSaveWritesAtOnceAndCancelsThePendingAutoSave) {
  StoreFixture fixture;
  auto store = fixture.open();
  store->set("install_id", "a");
  store->save();
  EXPECT_EQ(fixture.writes, 1);
  // Goes well past the 100 ms wait, so a timer left over from set would show up as a second write.
  fixture.clock.advance(1s);
  EXPECT_EQ(fixture.writes, 1);
}

TEST(SettingsStore, WithoutAutoSaveOnlyExplicitSavesWrite) {
  StoreFixture fixture;
  auto store = fixture.open(/*auto_save=*/false);
  store->set("k", true);
  fixture.clock.advance(1s);
  EXPECT_EQ(fixture.writes, 0);
  store->save();
  EXPECT_EQ(fixture.on_disk(), "{\n  \"k\": true\n}");
}

TEST(SettingsStore, ReopeningReadsWhatWasSaved) {
  StoreFixture fixture;
  {
    auto store = fixture.open();
    store->set("install_id", "first");
    fixture.clock.advance(100ms);
  }
  auto reopened = fixture.open();
  EXPECT_EQ(reopened->get("install_id"), SettingsStore::Json("first"));
  EXPECT_EQ(reopened->keys(), std::vector<std::string>{"install_id"});
}

TEST(SettingsStore, DamagedFileIsRefusedAndLeftUntouched) {
  // The rows are broken JSON, two valid documents that are not objects, and an empty file. The
  // last is refused although a missing file opens as an empty store.
  for (const std::string damaged : {"{not json", "[1,2]", "\"text\"", ""}) {
    StoreFixture fixture;
    std::filesystem::create_directories(fixture.file.parent_path());
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the store opens it.
    std::ofstream(fixture.file) << damaged;
    EXPECT_THROW(fixture.open(), std::runtime_error) << damaged;
    EXPECT_EQ(fixture.on_disk(), damaged);
  }
}

TEST(SettingsStore, AStoreDestroyedBeforeItsTimerFiresDoesNotWrite) {
  StoreFixture fixture;
  // The returned pointer is a temporary, so the store is destroyed at the end of this statement,
  // before the clock moves. The unsaved change is lost.
  fixture.open()->set("k", 1);
  fixture.clock.advance(1s);
  EXPECT_EQ(fixture.writes, 0);
}

TEST(SettingsStore, WriteFailureIsReportedNotThrown) {
  StoreFixture fixture;
  // A file where the folder should be makes the write fail.
  std::ofstream(fixture.dir.path() / "blocked") << "x";
  // Must be set before open, which passes the path on to the store. Opening still succeeds; only
  // the save fails.
  fixture.file = fixture.dir.path() / "blocked" / "zibo-app.json";
  auto store = fixture.open();
  store->set("k", 1);
  store->save();
  EXPECT_EQ(fixture.errors.size(), 1u);
}

TEST(SettingsStore, RemoveClearAndReload) {
  StoreFixture fixture;
  auto store = fixture.open(false);
  store->set("a", 1);
  store->set("b", 2);
  store->save();
  EXPECT_TRUE(store->remove("a"));
  EXPECT_FALSE(store->remove("a"));
  // Auto-save is off and nothing saves after this, so the file still holds both keys for the
  // reload.
  store->clear();
  EXPECT_EQ(store->length(), 0u);
  store->reload();  // back to what is on disk
  EXPECT_EQ(store->length(), 2u);
  EXPECT_TRUE(store->has("a"));
}
