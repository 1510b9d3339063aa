#pragma once
// The notification preferences record: its defaults, and the checks a saved section passes
// before anything is stored.
#include "store/NotificationPreferenceRepository.h"

#include <nlohmann/json.hpp>

#include <string>

namespace zibo::api {

// The time zone quiet periods are read in until the person chooses one.
inline constexpr const char* kDefaultTimeZone = "America/Sao_Paulo";

// Every field, the stored values over the defaults, with `in_app_notification`.
nlohmann::json preferencesRecord(const store::StoredPreferences& stored);

// The known fields of a save, each checked (422 naming the first bad field); unknown fields
// are left out. A `summary_interval` that is not a positive number becomes null, and a blank
// `preferred_notification_email` null.
nlohmann::json validPreferenceFields(const nlohmann::json& body);

}  // namespace zibo::api
