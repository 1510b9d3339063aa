#include "store/Database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

using namespace zibo::store;

namespace {

int versionOf(SQLite::Database& db) { return db.execAndGet("PRAGMA user_version").getInt(); }

bool hasTable(SQLite::Database& db, const std::string& name) {
  SQLite::Statement q(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  q.bind(1, name);
  return q.executeStep();
}

}  // namespace

TEST(Migrations, AreNumberedOneByOneFromOne) {
  const auto migrations = schemaMigrations();
  ASSERT_FALSE(migrations.empty());
  for (std::size_t i = 0; i < migrations.size(); ++i) EXPECT_EQ(migrations[i].version, static_cast<int>(i) + 1);
}

TEST(Migrations, ApplyOnlyWhatADatabaseLacks) {
  SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  const std::vector<Migration> first = {{1, "CREATE TABLE a (x INTEGER);"}};
  applyMigrations(db, first);
  db.exec("INSERT INTO a VALUES (7)");
  ASSERT_EQ(versionOf(db), 1);

  const std::vector<Migration> grown = {{1, "CREATE TABLE a (x INTEGER);"}, {2, "CREATE TABLE b (y INTEGER);"},
                                        {3, "ALTER TABLE a ADD COLUMN z TEXT;"}};
  applyMigrations(db, grown);
  EXPECT_EQ(versionOf(db), 3);
  EXPECT_TRUE(hasTable(db, "b"));
  EXPECT_EQ(db.execAndGet("SELECT x FROM a").getInt(), 7);
  applyMigrations(db, grown);  // nothing left to do
  EXPECT_EQ(versionOf(db), 3);
}

TEST(Migrations, AFailureLeavesTheDatabaseAsItWas) {
  SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  const std::vector<Migration> broken = {{1, "CREATE TABLE a (x INTEGER);"},
                                         {2, "CREATE TABLE b (y INTEGER); INSERT INTO missing VALUES (1);"}};
  EXPECT_THROW(applyMigrations(db, broken), SQLite::Exception);
  EXPECT_EQ(versionOf(db), 0);
  EXPECT_FALSE(hasTable(db, "a"));
  EXPECT_FALSE(hasTable(db, "b"));
}

TEST(Migrations, RefuseAListOutOfOrderAndADatabaseNewerThanTheList) {
  SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  const std::vector<Migration> skipped = {{1, "CREATE TABLE a (x INTEGER);"}, {3, "CREATE TABLE b (y INTEGER);"}};
  EXPECT_THROW(applyMigrations(db, skipped), std::logic_error);
  EXPECT_FALSE(hasTable(db, "a"));

  db.exec("PRAGMA user_version = 5");
  const std::vector<Migration> older = {{1, "CREATE TABLE a (x INTEGER);"}};
  EXPECT_THROW(applyMigrations(db, older), std::runtime_error);
}

// A file made by an earlier build, stopped at any version, opens at the newest one.
TEST(Migrations, DatabasesOfEarlierVersionsReachTheNewest) {
  const auto all = schemaMigrations();
  const auto path = std::filesystem::temp_directory_path() / ("zibo-migrations-" + std::to_string(::getpid()) + ".sqlite");
  for (std::size_t reached : {std::size_t{1}, std::size_t{9}, all.size() - 1}) {
    std::filesystem::remove(path);
    {
      SQLite::Database old(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      applyMigrations(old, all.first(reached));
      ASSERT_EQ(versionOf(old), static_cast<int>(reached));
    }
    Database db(path.string());
    EXPECT_EQ(db.schemaVersion(), static_cast<int>(all.size())) << "from version " << reached;
  }
  std::filesystem::remove(path);
  std::filesystem::remove(path.string() + "-wal");
  std::filesystem::remove(path.string() + "-shm");
}
