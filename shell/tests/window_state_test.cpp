/*
 * Checks how window geometry and flags are saved as JSON, read back, and turned into a plan for
 * restoring the window. The saved text is compared exactly, damaged input must give an empty
 * result, and a plan keeps the saved position only if it lies on one of the given monitors.
 */
#include "persistence/window_state.h"

#include <gtest/gtest.h>

using namespace app_lib::persistence;

namespace {
// Compared character for character, so the two-space indent, the member order and the absence of a
// final newline all matter. The four coordinates differ from each other, so swapping two of them
// would show.
const char* kSaved = R"({
  "main": {
    "width": 900,
    "height": 600,
    "x": 40,
    "y": 50,
    "prev_x": 10,
    "prev_y": 20,
    "maximized": true,
    "visible": true,
    "decorated": true,
    "fullscreen": false
  }
})";
}

TEST(WindowState, SerialisesMembersInTheirOrderAndParsesBack) {
  const WindowStates states{{"main", WindowState{900, 600, 40, 50, 10, 20, true, true, true, false}}};
  EXPECT_EQ(serialise_window_states(states), kSaved);
  EXPECT_EQ(parse_window_states(kSaved), states);
}

TEST(WindowState, DamagedFilesAndEntriesAreIgnored) {
  // The first six are broken or have the wrong shape. Each of the others spoils one member of an
  // otherwise complete entry: a width given as a string, a negative width, a number for a flag, a
  // zero width, and an x of 9999999999, above the 2147483647 that a signed 32-bit integer can
  // hold.
  const std::vector<std::string> damaged = {
      "", "{", "null", "[]", "{\"main\": 3}", "{\"main\": {}}",
      R"({"main": {"width": "900", "height": 600, "x": 0, "y": 0, "prev_x": 0, "prev_y": 0, "maximized": false, "visible": true, "decorated": true, "fullscreen": false}})",
      R"({"main": {"width": -5, "height": 600, "x": 0, "y": 0, "prev_x": 0, "prev_y": 0, "maximized": false, "visible": true, "decorated": true, "fullscreen": false}})",
      R"({"main": {"width": 900, "height": 600, "x": 0, "y": 0, "prev_x": 0, "prev_y": 0, "maximized": 1, "visible": true, "decorated": true, "fullscreen": false}})",
      R"({"main": {"width": 0, "height": 600, "x": 0, "y": 0, "prev_x": 0, "prev_y": 0, "maximized": false, "visible": true, "decorated": true, "fullscreen": false}})",
      R"({"main": {"width": 900, "height": 600, "x": 9999999999, "y": 0, "prev_x": 0, "prev_y": 0, "maximized": false, "visible": true, "decorated": true, "fullscreen": false}})",
  };
  for (const auto& text : damaged) EXPECT_TRUE(parse_window_states(text).empty()) << text;
}

TEST(WindowState, OtherLabelsDoNotHideTheMainEntry) {
  // Offset 12 in the saved text is the brace that opens the value of "main", after "{", a newline,
  // two spaces and the quoted key with its colon and space. The rest also brings the outer closing
  // brace, so the joined text is valid JSON. Editing the start of kSaved means adjusting the 12.
  const auto states = parse_window_states(std::string(R"({"other": 1, "main": )") +
                                          std::string(kSaved).substr(12));
  EXPECT_EQ(states.count("main"), 1u);
  EXPECT_EQ(states.count("other"), 0u);
}

TEST(WindowState, PositionIsRestoredOnlyOnAConnectedMonitor) {
  const std::vector<MonitorArea> monitors = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    std::int32_t x, y;
    bool restored;
  };
  // The window's top-left corner decides, and right and bottom edges are exclusive. (1919, 1079)
  // is the last pixel of the first monitor, while y = 1080 is already below it; x = 3200 is just
  // past the second, as 1920 + 1280 = 3200. At x = -500 a window 900 wide would still reach the
  // first monitor, yet its position is dropped.
  const std::vector<Case> cases = {
      {40, 50, true},     {2000, 100, true},  {1919, 1079, true},
      {1920, 1000, true},  {-500, 10, false},   {3200, 10, false}, {100, 1080, false},
  };
  for (const auto& c : cases) {
    WindowState state{900, 600, c.x, c.y, 0, 0, false, true, true, false};
    const auto plan = plan_restore(state, monitors);
    EXPECT_EQ(plan.position.has_value(), c.restored) << c.x << "," << c.y;
    EXPECT_EQ(plan.width, 900u);  // the size is restored either way
  }
  EXPECT_FALSE(plan_restore(WindowState{}, {}).position);  // no monitors at all
}

TEST(WindowState, PlanCarriesTheFlags) {
  // Maximized and fullscreen are both set, and neither cancels the other in the plan. A window
  // saved as not visible must not be shown or focused.
  const auto plan = plan_restore(WindowState{800, 500, 0, 0, 0, 0, true, false, false, true},
                                 {{0, 0, 1920, 1080}});
  EXPECT_TRUE(plan.maximize);
  EXPECT_TRUE(plan.fullscreen);
  EXPECT_FALSE(plan.decorated);
  EXPECT_FALSE(plan.show_and_focus);
}
