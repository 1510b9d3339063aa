#include "api/notifications/QuietPeriod.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zibo::api {
namespace {

int at(const char* time) { return *minutesOfDay(time); }

TEST(QuietPeriod, CoversFromStartUpToButNotIncludingEnd) {
  struct Case {
    const char* start;
    const char* end;
    const char* time;
    bool inside;
  };
  const Case cases[] = {
      {"22:00", "07:00", "23:30", true},  {"22:00", "07:00", "06:59", true},
      {"22:00", "07:00", "07:00", false}, {"22:00", "07:00", "22:00", true},
      {"22:00", "07:00", "12:00", false}, {"18:00", "09:00", "08:59", true},
      {"18:00", "09:00", "23:00", true},  {"09:00", "18:00", "09:00", true},
      {"09:00", "18:00", "17:59", true},  {"09:00", "18:00", "18:00", false},
      {"09:00", "18:00", "08:59", false}, {"10:00", "10:00", "10:00", false},
      {"10:00", "10:00", "03:00", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(inQuietPeriod(at(c.start), at(c.end), at(c.time)), c.inside) << c.start << "–" << c.end << " at " << c.time;
}

TEST(QuietPeriod, ReadsOnlyTwoDigitTwentyFourHourTimes) {
  EXPECT_EQ(minutesOfDay("00:00"), 0);
  EXPECT_EQ(minutesOfDay("23:59"), 23 * 60 + 59);
  for (const char* bad : {"24:00", "12:60", "7:00", "07:0", "07-00", "", "ab:cd", "07:00 "})
    EXPECT_FALSE(minutesOfDay(bad).has_value()) << bad;
}

TEST(QuietPeriod, IsReadOnTheRecipientsClock) {
  using namespace std::chrono;
  // 2026-12-15 02:30 UTC is Monday 23:30 in São Paulo and Tuesday 02:30 in London.
  const auto when = sys_days{year{2026} / December / 15} + hours{2} + minutes{30};
  auto saoPaulo = localMoment("America/Sao_Paulo", when);
  ASSERT_TRUE(saoPaulo);
  EXPECT_EQ(saoPaulo->weekday, 1);
  EXPECT_EQ(saoPaulo->minute, 23 * 60 + 30);
  auto london = localMoment("Europe/London", when);
  ASSERT_TRUE(london);
  EXPECT_EQ(london->weekday, 2);
  EXPECT_EQ(london->minute, 2 * 60 + 30);
  EXPECT_FALSE(localMoment("Mars/Olympus", when));
  EXPECT_FALSE(localMoment("../../etc/passwd", when));

  const nlohmann::json nights = {{"dnd_enabled", true}, {"dnd_start", "22:00"}, {"dnd_end", "07:00"}};
  EXPECT_TRUE(isQuiet(nights, *saoPaulo));
  EXPECT_TRUE(isQuiet(nights, *london));
  EXPECT_FALSE(isQuiet({{"dnd_enabled", false}, {"dnd_start", "22:00"}, {"dnd_end", "07:00"}}, *saoPaulo));
  // A quiet week day silences the whole day.
  const nlohmann::json mondays = {{"dnd_enabled", true}, {"dnd_start", "10:00"}, {"dnd_end", "10:00"}, {"dnd_days", {"1"}}};
  EXPECT_TRUE(isQuiet(mondays, *saoPaulo));
  EXPECT_FALSE(isQuiet(mondays, *london));
}

}  // namespace
}  // namespace zibo::api
