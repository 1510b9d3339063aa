#include "store/StatementCache.h"

#include <sqlite3.h>

namespace zibo::store {

CachedStatement::~CachedStatement() {
  if (statement_) cache_->giveBack(std::move(sql_), std::move(statement_));
}

CachedStatement StatementCache::prepare(std::string_view sql) {
  if (auto found = idle_.find(sql); found != idle_.end() && !found->second.empty()) {
    auto statement = std::move(found->second.back());
    found->second.pop_back();
    --idleCount_;
    return CachedStatement(*this, std::string(sql), std::move(statement));
  }
  std::string text(sql);
  auto statement = std::make_unique<SQLite::Statement>(db_, text);
  ++compiled_;
  return CachedStatement(*this, std::move(text), std::move(statement));
}

void StatementCache::giveBack(std::string sql, std::unique_ptr<SQLite::Statement> statement) noexcept {
  // A statement left mid-step would hold its read open; one that cannot be reset is dropped.
  if (statement->tryReset() != SQLITE_OK) return;
  // Texts built at run time (lists of ids) would fill the cache for good; when it is full it
  // starts again, and the statements in use come back to it.
  if (idleCount_ >= capacity_) {
    idle_.clear();
    idleCount_ = 0;
  }
  try {
    statement->clearBindings();
    auto& list = idle_.try_emplace(std::move(sql)).first->second;
    list.push_back(std::move(statement));
    ++idleCount_;
  } catch (...) {
    // Out of memory or a failed clear: the statement is simply finalised.
  }
}

}  // namespace zibo::store
