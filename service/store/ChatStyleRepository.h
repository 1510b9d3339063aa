#pragma once
// The sidebar arrangement each user keeps per enterprise: one JSON object, stored whole.
#include "store/Database.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace zibo::store {

class ChatStyleRepository {
 public:
  explicit ChatStyleRepository(Database& db) : db_(db) {}

  // An empty object when nothing was stored.
  nlohmann::json find(std::int64_t enterpriseId, std::int64_t userId);
  void save(std::int64_t enterpriseId, std::int64_t userId, const nlohmann::json& style);

 private:
  Database& db_;
};

}  // namespace zibo::store
