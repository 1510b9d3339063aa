#pragma once
// The SQLite file: opened in WAL mode with foreign keys on, and brought to the
// newest schema by numbered migrations. All writes go through this one connection
// on the service's single event-loop thread.
#include "store/StatementCache.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <span>
#include <string>

namespace zibo::store {

// One step of the schema: the version it reaches and the statements that take it there.
struct Migration {
  int version;
  const char* statements;
};

// The service's migrations, numbered 1, 2, 3… in order.
std::span<const Migration> schemaMigrations();

// Brings the file to the last migration's version: every pending migration, and the version
// reached, in one transaction. Refuses a list not numbered 1, 2, 3… and a file newer than it.
void applyMigrations(SQLite::Database& db, std::span<const Migration> migrations);

class Database {
 public:
  explicit Database(const std::string& path);

  SQLite::Database& sql() { return db_; }
  // A compiled statement for the text, kept for the next request that asks for it.
  CachedStatement prepare(std::string_view text) { return statements_.prepare(text); }
  const StatementCache& statements() const { return statements_; }
  int schemaVersion();

 private:
  void migrate();
  SQLite::Database db_;
  StatementCache statements_{db_};  // declared after the connection, so finalised before it closes
};

}  // namespace zibo::store
