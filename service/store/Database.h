#pragma once
// The SQLite file: opened in WAL mode with foreign keys on, and brought to the
// newest schema by numbered migrations. All writes go through this one connection
// on the service's single event-loop thread.
#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace zibo::store {

class Database {
 public:
  explicit Database(const std::string& path);

  SQLite::Database& sql() { return db_; }
  int schemaVersion();

 private:
  void migrate();
  SQLite::Database db_;
};

}  // namespace zibo::store
