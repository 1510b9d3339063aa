#include "store/StatementCache.h"

#include <gtest/gtest.h>

using zibo::store::StatementCache;

namespace {

struct Fixture {
  Fixture() : db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE), cache(db, 4) {
    db.exec("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1), (2), (3)");
  }
  SQLite::Database db;
  StatementCache cache;
};

}  // namespace

TEST(StatementCache, CompilesEachTextOnceAndLendsAnotherWhileOneIsInUse) {
  Fixture f;
  for (int i = 0; i < 3; ++i) {
    auto q = f.cache.prepare("SELECT COUNT(*) FROM t");
    ASSERT_TRUE(q->executeStep());
    EXPECT_EQ(q->getColumn(0).getInt(), 3);
  }
  EXPECT_EQ(f.cache.compiled(), 1u);
  {
    auto outer = f.cache.prepare("SELECT x FROM t ORDER BY x");
    ASSERT_TRUE(outer->executeStep());
    auto inner = f.cache.prepare("SELECT x FROM t ORDER BY x");  // nested use of the same text
    ASSERT_TRUE(inner->executeStep());
    EXPECT_EQ(inner->getColumn(0).getInt(), 1);
    ASSERT_TRUE(outer->executeStep());
    EXPECT_EQ(outer->getColumn(0).getInt(), 2);
  }
  EXPECT_EQ(f.cache.compiled(), 3u);
  EXPECT_EQ(f.cache.idleCount(), 3u);
}

TEST(StatementCache, GivesBackStatementsResetAndUnbound) {
  Fixture f;
  {
    auto q = f.cache.prepare("SELECT x, ? FROM t ORDER BY x");
    q->bind(1, 42);
    ASSERT_TRUE(q->executeStep());  // left in the middle of its rows
  }
  auto again = f.cache.prepare("SELECT x, ? FROM t ORDER BY x");
  EXPECT_EQ(f.cache.compiled(), 1u);
  ASSERT_TRUE(again->executeStep());
  EXPECT_EQ(again->getColumn(0).getInt(), 1);
  EXPECT_TRUE(again->getColumn(1).isNull());
}

TEST(StatementCache, KeepsNoMoreIdleStatementsThanItsCapacityAndStillCachesNewTexts) {
  Fixture f;
  for (int i = 0; i < 10; ++i) {
    auto q = f.cache.prepare("SELECT " + std::to_string(i));
    ASSERT_TRUE(q->executeStep());
    EXPECT_LE(f.cache.idleCount(), 4u);
  }
  EXPECT_EQ(f.cache.compiled(), 10u);
  // Once full of one-off texts, a text used again and again is still kept.
  for (int i = 0; i < 3; ++i) {
    auto q = f.cache.prepare("SELECT COUNT(*) FROM t");
    ASSERT_TRUE(q->executeStep());
  }
  EXPECT_EQ(f.cache.compiled(), 11u);
}
