/*
 * Answers whether a moment falls in a person's do-not-disturb time. An instant is first converted
 * by localMoment to a week day and minute in the person's zone, and isQuiet then compares that
 * with the preference fields. Times of day are handled as minutes since midnight, from 0 to 1439.
 */
#include "api/notifications/QuietPeriod.h"

#include <date/tz.h>

#include <string>

namespace zibo::api {

std::optional<int> minutesOfDay(std::string_view text) {
  auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  // The length test must stay first, because digit() indexes the text without a bounds check.
  if (text.size() != 5 || text[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4)) return std::nullopt;
  const int hours = (text[0] - '0') * 10 + (text[1] - '0');
  const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
  if (hours > 23 || minutes > 59) return std::nullopt;
  return hours * 60 + minutes;
}

bool inQuietPeriod(int start, int end, int minute) {
  if (start == end) return false;
  if (start < end) return minute >= start && minute < end;
  // Crossing midnight: 22:00 to 07:00 is 1320 to 420, so minute 1380 (23:00) and minute 60 (01:00)
  // are quiet, while 420 is not.
  return minute >= start || minute < end;
}

namespace {

const date::time_zone* findZone(std::string_view timeZone) {
  if (timeZone.empty() || timeZone.size() > 64) return nullptr;
  // locate_zone reports an unknown name by throwing; here that becomes a null pointer.
  try {
    return date::locate_zone(std::string(timeZone));
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

bool isKnownTimeZone(std::string_view timeZone) { return findZone(timeZone) != nullptr; }

std::optional<LocalMoment> localMoment(std::string_view timeZone, std::chrono::system_clock::time_point when) {
  const auto* zone = findZone(timeZone);
  if (!zone) return std::nullopt;
  const auto local = zone->to_local(std::chrono::floor<std::chrono::minutes>(when));
  const auto day = date::floor<date::days>(local);
  LocalMoment moment;
  moment.weekday = static_cast<int>(date::weekday(day).c_encoding());
  moment.minute = static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(local - day).count());
  return moment;
}

bool isQuiet(const nlohmann::json& preferences, const LocalMoment& moment) {
  auto enabled = preferences.find("dnd_enabled");
  if (enabled == preferences.end() || !enabled->is_boolean() || !enabled->get<bool>()) return false;
  // A listed week day is quiet from midnight to midnight, whatever the start and end times are,
  // even when they are null.
  if (auto days = preferences.find("dnd_days"); days != preferences.end() && days->is_array())
    for (const auto& day : *days)
      if (day.is_string() && day.get<std::string>() == std::to_string(moment.weekday)) return true;
  auto time = [&](const char* field) -> std::optional<int> {
    auto it = preferences.find(field);
    if (it == preferences.end() || !it->is_string()) return std::nullopt;
    return minutesOfDay(it->get<std::string>());
  };
  const auto start = time("dnd_start");
  const auto end = time("dnd_end");
  // If either time is missing or malformed, there is no daily period.
  return start && end && inQuietPeriod(*start, *end, moment.minute);
}

}  // namespace zibo::api
