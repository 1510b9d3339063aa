#pragma once
// When a person does not want to be disturbed: a daily period between two times of day
// (which may cross midnight) and whole week days, read in their own time zone.
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string_view>

namespace zibo::api {

// "HH:MM" (24 hours, two digits each) as minutes since midnight.
std::optional<int> minutesOfDay(std::string_view text);

// Whether `minute` falls in the period from `start` up to, not including, `end`. A period
// whose end is before its start crosses midnight; equal start and end is no period at all.
bool inQuietPeriod(int start, int end, int minute);

struct LocalMoment {
  int weekday = 0;  // 0 is Sunday
  int minute = 0;   // since local midnight
};

// The moment on the clocks of an IANA time zone; none for a zone that does not exist.
std::optional<LocalMoment> localMoment(std::string_view timeZone, std::chrono::system_clock::time_point when);
bool isKnownTimeZone(std::string_view timeZone);

// Whether do-not-disturb is on and covers the moment, by the preference fields `dnd_enabled`,
// `dnd_start`, `dnd_end` and `dnd_days`.
bool isQuiet(const nlohmann::json& preferences, const LocalMoment& moment);

}  // namespace zibo::api
