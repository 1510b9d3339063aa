/*
 * Converts between epoch seconds and UTC text, using gmtime_r and timegm so that the server's time
 * zone plays no part. Stored times go through one fixed format in both directions, while outside
 * input gets a hand-written parser that checks each position and applies the zone offset.
 */
#include "store/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace zibo::store {

std::int64_t nowEpochSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string formatTimestamp(std::int64_t epochSeconds) {
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // Nineteen characters for a four-digit year, plus the terminator.
  char buffer[20];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

std::optional<std::int64_t> parseTimestamp(const std::string& stored) {
  std::tm tm{};
  int consumed = 0;
  // %n does not count towards the six conversions; comparing its position with the length refuses
  // trailing text.
  if (std::sscanf(stored.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec, &consumed) != 6 ||
      static_cast<std::size_t>(consumed) != stored.size())
    return std::nullopt;
  // std::tm counts years from 1900 and months from zero.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return static_cast<std::int64_t>(timegm(&tm));
}

std::optional<std::int64_t> parseIsoDateTime(const std::string& text) {
  // The lower bound covers "yyyy-MM-ddTHH:mm", so the fixed positions read below, up to 15, exist.
  if (text.size() < 16 || text.size() > 40) return std::nullopt;
  // Reads exactly count digits at an absolute position in text; nullopt when they run past the end
  // or include anything else.
  auto digits = [&](std::size_t at, std::size_t count) -> std::optional<int> {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2), hour = digits(11, 2), minute = digits(14, 2);
  if (!year || !month || !day || !hour || !minute || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' ') || text[13] != ':')
    return std::nullopt;
  std::size_t at = 16;
  int second = 0;
  if (at < text.size() && text[at] == ':') {
    auto s = digits(at + 1, 2);
    if (!s) return std::nullopt;
    second = *s;
    // Skips the colon and both digits, from 16 to 19, where a fraction or the zone may start.
    at += 3;
    if (at < text.size() && text[at] == '.') {
      ++at;
      const auto start = at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
      // A dot needs at least one digit after it.
      if (at == start) return std::nullopt;
    }
  }
  int offsetMinutes = 0;
  if (at < text.size()) {
    const auto zone = text.substr(at);
    if (zone == "Z" || zone == "z") {
    } else if ((zone[0] == '+' || zone[0] == '-') && (zone.size() == 6 || zone.size() == 5)) {
      const bool colon = zone.size() == 6;
      // The minutes start 4 characters after the sign in "+03:00" and 3 in "-0300".
      auto h = digits(at + 1, 2), m = digits(at + (colon ? 4 : 3), 2);
      if (!h || !m || (colon && zone[3] != ':') || *h > 23 || *m > 59) return std::nullopt;
      offsetMinutes = (*h * 60 + *m) * (zone[0] == '-' ? -1 : 1);
    } else {
      return std::nullopt;
    }
  }
  // The day's upper limit depends on the month and is left to the comparison after timegm.
  if (*month < 1 || *month > 12 || *day < 1 || *hour > 23 || *minute > 59 || second > 59) return std::nullopt;
  std::tm tm{};
  tm.tm_year = *year - 1900;
  tm.tm_mon = *month - 1;
  tm.tm_mday = *day;
  tm.tm_hour = *hour;
  tm.tm_min = *minute;
  tm.tm_sec = second;
  const auto epoch = static_cast<std::int64_t>(timegm(&tm));
  // timegm carries 31 April into May: such a date is not one.
  if (tm.tm_mday != *day || tm.tm_mon != *month - 1) return std::nullopt;
  // Local time is ahead of UTC for a positive offset, so it is subtracted: 12:30+03:00 has offset
  // 180 and becomes 09:30 UTC.
  return epoch - std::int64_t{offsetMinutes} * 60;
}

}  // namespace zibo::store
