#pragma once
// A transaction that nests: the outermost one begins and commits, inner ones are
// savepoints. A repository call that groups its own statements can then run inside
// a caller's larger transaction (sign-up with its e-mail, say) and roll back with it.
#include "store/Database.h"

namespace zibo::store {

class Transaction {
 public:
  explicit Transaction(Database& db);
  // Rolls back what was done since the start, unless committed.
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();

 private:
  SQLite::Database& db_;
  bool done_ = false;
};

}  // namespace zibo::store
