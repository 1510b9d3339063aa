/*
 * Opens, releases and rolls back savepoints that share one name; SQLite picks the innermost match,
 * so nested transactions must end in reverse order.
 */
#include "store/Transaction.h"

#include <iostream>

namespace zibo::store {

Transaction::Transaction(Database& db) : db_(db.sql()) { db_.exec("SAVEPOINT zibo"); }

Transaction::~Transaction() {
  if (done_) return;
  try {
    db_.exec("ROLLBACK TO SAVEPOINT zibo");
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so it still has to be
    // released.
    db_.exec("RELEASE SAVEPOINT zibo");
  } catch (const std::exception& e) {
    std::cerr << "[store] rollback failed: " << e.what() << '\n';
  }
}

void Transaction::commit() {
  db_.exec("RELEASE SAVEPOINT zibo");
  done_ = true;
}

}  // namespace zibo::store
