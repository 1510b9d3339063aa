#pragma once
// Prepared statements kept per connection: each text is compiled once and reset for every
// later use, instead of being parsed again per request. A statement in use is lent out; asking
// for the same text meanwhile (a nested query) compiles another, which joins the cache when it
// is given back.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zibo::store {

class StatementCache;

// A statement borrowed from the cache; reset, unbound and returned when it goes out of scope.
class CachedStatement {
 public:
  CachedStatement(CachedStatement&& other) noexcept = default;
  CachedStatement& operator=(CachedStatement&&) = delete;
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;
  ~CachedStatement();

  SQLite::Statement* operator->() { return statement_.get(); }
  SQLite::Statement& operator*() { return *statement_; }

 private:
  friend class StatementCache;
  CachedStatement(StatementCache& cache, std::string sql, std::unique_ptr<SQLite::Statement> statement)
      : cache_(&cache), sql_(std::move(sql)), statement_(std::move(statement)) {}

  StatementCache* cache_;
  std::string sql_;
  std::unique_ptr<SQLite::Statement> statement_;
};

class StatementCache {
 public:
  // At most `capacity` idle statements are kept.
  explicit StatementCache(SQLite::Database& db, std::size_t capacity = 512) : db_(db), capacity_(capacity) {}

  CachedStatement prepare(std::string_view sql);
  std::size_t idleCount() const { return idleCount_; }
  // How many statements have been compiled since the start.
  std::size_t compiled() const { return compiled_; }

 private:
  friend class CachedStatement;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  void giveBack(std::string sql, std::unique_ptr<SQLite::Statement> statement) noexcept;

  SQLite::Database& db_;
  std::size_t capacity_;
  std::size_t idleCount_ = 0;
  std::size_t compiled_ = 0;
  std::unordered_map<std::string, std::vector<std::unique_ptr<SQLite::Statement>>, TextHash, std::equal_to<>> idle_;
};

}  // namespace zibo::store
