#pragma once
// Each person's notification settings per enterprise: the stored fields as one JSON object
// (only those ever saved; the API fills in defaults) and the in-app switch.
#include "store/Database.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace zibo::store {

struct StoredPreferences {
  nlohmann::json settings = nlohmann::json::object();
  bool inApp = true;
};

class NotificationPreferenceRepository {
 public:
  explicit NotificationPreferenceRepository(Database& db) : db_(db) {}

  // Empty settings and in-app on when nothing was stored.
  StoredPreferences find(std::int64_t userId, std::int64_t enterpriseId);
  // Merges the fields into the stored settings; returns the result.
  nlohmann::json merge(std::int64_t userId, std::int64_t enterpriseId, const nlohmann::json& fields);
  // Flips the in-app switch; returns its new state.
  bool toggleInApp(std::int64_t userId, std::int64_t enterpriseId);

 private:
  Database& db_;
};

}  // namespace zibo::store
