/*
 * Builds a person's full preferences record and checks the fields of a save before they are
 * stored. Reading lays the stored values over a fixed table of defaults, so a field that was never
 * saved still has a value. Saving picks a check by field name, and that check either returns the
 * value in its normal form or throws, so one bad field rejects the whole save. A new preference
 * needs an entry in the defaults and a check, otherwise it is dropped on the way out or on the way
 * in.
 */
#include "api/notifications/NotificationPreferences.h"

#include "api/notifications/QuietPeriod.h"
#include "http/ApiError.h"
#include "http/Input.h"

#include <algorithm>
#include <array>
#include <set>

namespace zibo::api {

using http::ApiError;

namespace {

// Fields that accept only a JSON boolean; 0, 1 and "true" are refused, and so is null.
constexpr std::array kSwitches = {
    "master_notifications_enabled", "work_shared_with_me", "work_assigned_to_me", "work_deadline_reached",
    "work_deadline_changed", "work_completed", "collab_added_as_collaborator", "collab_details_changed",
    "collab_completed", "summary_daily", "summary_weekly", "summary_overdue", "summary_morning",
    "summary_afternoon", "summary_evening", "dnd_enabled"};

constexpr std::size_t kMaxSummaryTimes = 48;

// Built once and handed out by const reference, so a caller copies it before changing anything.
// Its keys also decide which stored fields preferencesRecord lets through.
const nlohmann::json& defaults() {
  static const nlohmann::json value = {
      {"master_notifications_enabled", true},
      {"preferred_notification_email", nullptr},
      {"email_task_limit", 5},
      {"work_shared_with_me", true},
      {"work_assigned_to_me", true},
      {"work_deadline_reached", true},
      {"work_deadline_changed", true},
      {"work_completed", false},
      {"collab_added_as_collaborator", true},
      {"collab_details_changed", false},
      {"collab_completed", false},
      {"summary_daily", true},
      {"summary_weekly", false},
      {"summary_overdue", true},
      {"summary_interval", nullptr},
      {"summary_morning", true},
      {"summary_afternoon", false},
      {"summary_evening", false},
      {"summary_times", nullptr},
      {"dnd_enabled", false},
      {"dnd_start", "22:00"},
      {"dnd_end", "07:00"},
      {"dnd_days", nullptr},
      {"time_zone", kDefaultTimeZone},
  };
  return value;
}

ApiError invalid(const std::string& field, const std::string& why) { return ApiError::invalidField(field, why); }

nlohmann::json timeOfDay(const std::string& field, const nlohmann::json& value) {
  if (value.is_null()) return nullptr;
  if (!value.is_string() || !minutesOfDay(value.get<std::string>()))
    throw invalid(field, "O campo " + field + " deve ser um horário HH:MM.");
  return value;
}

// A list of distinct texts that each pass `valid`; empty lists are stored as null.
template <typename Valid>
nlohmann::json textList(const std::string& field, const nlohmann::json& value, std::size_t maxItems, Valid valid) {
  if (value.is_null()) return nullptr;
  // The limit counts the raw list, before duplicates are dropped: eight week days are refused even
  // if two of them are equal.
  if (!value.is_array() || value.size() > maxItems) throw invalid(field, "O campo " + field + " deve ser uma lista.");
  std::set<std::string> seen;
  nlohmann::json out = nlohmann::json::array();
  for (const auto& item : value) {
    if (!item.is_string() || !valid(item.get<std::string>()))
      throw invalid(field, "O campo " + field + " tem um valor inválido.");
    // The first occurrence wins and the order is kept, so ["3","1","3"] becomes ["3","1"].
    if (seen.insert(item.get<std::string>()).second) out.push_back(item);
  }
  if (out.empty()) return nullptr;
  return out;
}

nlohmann::json summaryInterval(const nlohmann::json& value) {
  // Text, booleans, null, zero and negative numbers all switch the interval off instead of
  // failing.
  if (!value.is_number() || value.get<double>() <= 0) return nullptr;
  const auto minutes = value.get<double>();
  // Comparing as double lets 30.0 pass and stores it as the integer 30, while 45 or 30.5 falls
  // through to the error.
  for (int allowed : {30, 60, 180, 360})
    if (minutes == allowed) return allowed;
  throw invalid("summary_interval", "O intervalo deve ser de 30, 60, 180 ou 360 minutos.");
}

nlohmann::json notificationEmail(const nlohmann::json& value) {
  if (value.is_null()) return nullptr;
  // The length is measured in bytes and before trimming, so surrounding blanks count towards the
  // 255.
  if (!value.is_string() || value.get<std::string>().size() > 255)
    throw invalid("preferred_notification_email", "Informe um e-mail válido.");
  auto text = value.get<std::string>();
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return nullptr;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  if (!http::looksLikeEmail(text)) throw invalid("preferred_notification_email", "Informe um e-mail válido.");
  return text;
}

}  // namespace

nlohmann::json preferencesRecord(const store::StoredPreferences& stored) {
  auto record = defaults();
  // A stored null replaces its default too, which is how a cleared field stays cleared. Stored
  // names without a default are skipped.
  for (const auto& [field, value] : stored.settings.items())
    if (record.contains(field)) record[field] = value;
  record["in_app_notification"] = stored.inApp;
  return record;
}

nlohmann::json validPreferenceFields(const nlohmann::json& body) {
  if (!body.is_object()) throw ApiError(422, "Dados inválidos.");
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [field, value] : body.items()) {
    if (std::find(kSwitches.begin(), kSwitches.end(), field) != kSwitches.end()) {
      if (!value.is_boolean()) throw invalid(field, "O campo " + field + " deve ser verdadeiro ou falso.");
      out[field] = value;
    } else if (field == "preferred_notification_email") {
      out[field] = notificationEmail(value);
    } else if (field == "email_task_limit") {
      // The integer test has to come first, because JSON 5.0 compares equal to 5 and would
      // otherwise be accepted.
      if (!value.is_number_integer() || (value != 5 && value != 10 && value != 25 && value != 50))
        throw invalid(field, "O limite deve ser 5, 10, 25 ou 50.");
      out[field] = value;
    } else if (field == "summary_interval") {
      out[field] = summaryInterval(value);
    } else if (field == "summary_times") {
      out[field] = textList(field, value, kMaxSummaryTimes, [](const std::string& t) { return minutesOfDay(t).has_value(); });
    } else if (field == "dnd_start" || field == "dnd_end") {
      out[field] = timeOfDay(field, value);
    } else if (field == "dnd_days") {
      out[field] = textList(field, value, 7, [](const std::string& d) { return d.size() == 1 && d[0] >= '0' && d[0] <= '6'; });
    } else if (field == "time_zone") {
      if (!value.is_string() || !isKnownTimeZone(value.get<std::string>()))
        throw invalid(field, "Fuso horário desconhecido.");
      out[field] = value;
    }
  }
  return out;
}

}  // namespace zibo::api
