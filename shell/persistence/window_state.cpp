/*
 * Turns remembered window geometry into JSON text and back, and decides how much of it to apply.
 * Parsing is all or nothing per entry: one missing, mistyped or out-of-range field drops that
 * entry while its neighbours survive. plan_restore copies a state into a RestorePlan and gives a
 * position only when a monitor contains it.
 */
#include "persistence/window_state.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace app_lib::persistence {
namespace {
using Json = nlohmann::ordered_json;

template <typename Int>
bool read_integer(const Json& object, const char* name, Int& out) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return false;
  const auto value = it->template get<std::int64_t>();
  // Testing the 64-bit value before narrowing refuses a width of -1, which would otherwise wrap to
  // 4294967295.
  if (value < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
      value > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
    return false;
  }
  out = static_cast<Int>(value);
  return true;
}

bool read_bool(const Json& object, const char* name, bool& out) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

std::optional<WindowState> parse_entry(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  WindowState state;
  const bool complete = read_integer(entry, "width", state.width) &&
                        read_integer(entry, "height", state.height) &&
                        read_integer(entry, "x", state.x) && read_integer(entry, "y", state.y) &&
                        read_integer(entry, "prev_x", state.prev_x) &&
                        read_integer(entry, "prev_y", state.prev_y) &&
                        read_bool(entry, "maximized", state.maximized) &&
                        read_bool(entry, "visible", state.visible) &&
                        read_bool(entry, "decorated", state.decorated) &&
                        read_bool(entry, "fullscreen", state.fullscreen);
  // After a failed read the state is only partly filled, so it is dropped whole; a window without
  // area is refused too.
  if (!complete || state.width == 0 || state.height == 0) return std::nullopt;
  return state;
}

bool contains(const MonitorArea& area, std::int32_t x, std::int32_t y) {
  // The right and bottom edges are exclusive: with x 0 and width 1920, 1919 is inside and 1920
  // belongs to a neighbour on the right.
  return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
}

}  // namespace

WindowStates parse_window_states(const std::string& text) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // ends as an empty map.
  const Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  WindowStates states;
  if (!document.is_object()) return states;
  for (const auto& [label, entry] : document.items()) {
    if (auto state = parse_entry(entry)) states.emplace(label, *state);
  }
  return states;
}

std::string serialise_window_states(const WindowStates& states) {
  Json document = Json::object();
  for (const auto& [label, state] : states) {
    document[label] = Json{{"width", state.width},         {"height", state.height},
                           {"x", state.x},                 {"y", state.y},
                           {"prev_x", state.prev_x},       {"prev_y", state.prev_y},
                           {"maximized", state.maximized}, {"visible", state.visible},
                           {"decorated", state.decorated}, {"fullscreen", state.fullscreen}};
  }
  return document.dump(2);
}

RestorePlan plan_restore(const WindowState& state, const std::vector<MonitorArea>& monitors) {
  RestorePlan plan;
  plan.decorated = state.decorated;
  // Only the window's top-left corner is tested. Without a match the position stays empty, while
  // size and flags are still planned.
  for (const auto& monitor : monitors) {
    if (contains(monitor, state.x, state.y)) {
      plan.position = std::pair{state.x, state.y};
      break;
    }
  }
  plan.width = state.width;
  plan.height = state.height;
  plan.maximize = state.maximized;
  plan.fullscreen = state.fullscreen;
  plan.show_and_focus = state.visible;
  return plan;
}

}  // namespace app_lib::persistence
