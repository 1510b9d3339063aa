/*
 * Answers a page's questions about the window, the web view and the monitors, and carries out the
 * few window actions it may ask for. Two local helpers register the window commands: `command`
 * adds the name prefix and the label check, and `fact` builds on it for answers that read one
 * field of the window's facts. Web view commands are registered directly and don't look at a
 * label. Handlers keep a reference to the window, so it must outlive them.
 */
#include "bridge/arguments.h"
#include "bridge/plugins/plugins.h"

namespace app_lib::bridge {
namespace {

using Window = platform::AppWindow;

// Brace lists of name and value pairs become JSON objects: 800 by 600 gives `{"width": 800,
// "height": 600}`.
Json size_json(Window::Size size) { return {{"width", size.width}, {"height", size.height}}; }
Json position_json(Window::Position position) { return {{"x", position.x}, {"y", position.y}}; }
// Takes an optional so that the current, primary and point lookups share one rule: no monitor
// becomes null, not an error.
Json monitor_json(const std::optional<Window::Monitor>& monitor) {
  if (!monitor) return nullptr;
  return {{"name", monitor->name},
          {"size", size_json(monitor->size)},
          {"position", position_json(monitor->position)},
          {"workArea", {{"position", position_json(monitor->work_area_position)},
                        {"size", size_json(monitor->work_area_size)}}},
          {"scaleFactor", monitor->scale_factor}};
}

// Window commands name their window by label; only `main` exists.
Handler for_main_window(std::function<Answer(const Call&)> body) {
  return answer_now([body = std::move(body)](const Call& call) {
    const auto label = call.args.find("label");
    // A request without a label counts as meant for `main`. A null or any other label is refused;
    // dump keeps JSON's quotes, so `other` is reported as `window not found: "other"`.
    if (label != call.args.end() && (!label->is_string() || *label != "main")) {
      return Answer::error("window not found: " + label->dump());
    }
    return body(call);
  });
}

}  // namespace

void add_window_plugin(Dispatcher& dispatcher, Window& window) {
  auto command = [&](const std::string& name, std::function<Answer(const Call&)> body) {
    // For example, `show` is registered as `plugin:window|show`.
    dispatcher.add_plugin_command("plugin:window|" + name, for_main_window(std::move(body)));
  };
  // The facts are fetched anew on each call, so an answer shows the state at that moment and not
  // at registration. `read` picks the field and turns it into JSON.
  auto fact = [&](const std::string& name, std::function<Json(const Window::Facts&)> read) {
    command(name, [&window, read = std::move(read)](const Call&) { return Answer::result(read(window.facts())); });
  };

  command("unminimize", [&window](const Call&) { window.unminimize(); return Answer::result(); });
  command("show", [&window](const Call&) { window.show(); return Answer::result(); });
  command("set_focus", [&window](const Call&) { window.focus(); return Answer::result(); });
  command("internal_toggle_maximize", [&window](const Call&) { window.toggle_maximize(); return Answer::result(); });
  command("is_visible", [&window](const Call&) { return Answer::result(window.is_visible()); });
  // A list of labels, unlike get_all_webviews, which answers with objects.
  command("get_all_windows", [](const Call&) { return Answer::result(Json::array({"main"})); });

  fact("is_focused", [](const auto& f) { return Json(f.focused); });
  fact("is_minimized", [](const auto& f) { return Json(f.minimized); });
  fact("is_maximized", [](const auto& f) { return Json(f.maximized); });
  fact("is_fullscreen", [](const auto& f) { return Json(f.fullscreen); });
  fact("is_decorated", [](const auto& f) { return Json(f.decorated); });
  fact("is_resizable", [](const auto& f) { return Json(f.resizable); });
  fact("title", [](const auto& f) { return Json(f.title); });
  fact("inner_size", [](const auto& f) { return size_json(f.inner_size); });
  fact("outer_size", [](const auto& f) { return size_json(f.outer_size); });
  fact("inner_position", [](const auto& f) { return position_json(f.inner_position); });
  fact("outer_position", [](const auto& f) { return position_json(f.outer_position); });
  fact("scale_factor", [](const auto& f) { return Json(f.scale_factor); });
  fact("theme", [](const auto& f) { return Json(f.theme); });
  // Fixed answers that don't consult the window. If one of these can ever change, it has to become
  // a real query like the facts above.
  for (const char* name : {"is_maximizable", "is_minimizable", "is_closable", "is_enabled"}) {
    command(name, [](const Call&) { return Answer::result(true); });
  }
  command("is_always_on_top", [](const Call&) { return Answer::result(false); });

  command("current_monitor", [&window](const Call&) { return Answer::result(monitor_json(window.current_monitor())); });
  command("primary_monitor", [&window](const Call&) { return Answer::result(monitor_json(window.primary_monitor())); });
  command("available_monitors", [&window](const Call&) {
    Json list = Json::array();
    // Each monitor is wrapped in an optional for monitor_json, so the list holds objects and no
    // nulls; without monitors it is an empty array.
    for (const auto& monitor : window.monitors()) list.push_back(monitor_json(monitor));
    return Answer::result(list);
  });
  command("monitor_from_point", [&window](const Call& call) {
    const auto x = call.args.find("x"), y = call.args.find("y");
    // Presence is tested before type, because the end iterator must not be read. One message
    // serves both coordinates, so the error is reported under `x` even when `y` is the bad one.
    if (x == call.args.end() || !x->is_number() || y == call.args.end() || !y->is_number()) {
      return Answer::error(argument_error(call, "x", "x and y must be numbers"));
    }
    // Fractions are accepted but cut off: 10.7 becomes 10 before the lookup.
    return Answer::result(monitor_json(window.monitor_at(x->get<int>(), y->get<int>())));
  });
  command("cursor_position", [&window](const Call&) { return Answer::result(position_json(window.cursor_position())); });
  // activity_name and scene_identifier belong to mobile systems: unsupported here.
}

void add_webview_plugin(Dispatcher& dispatcher, Window& window) {
  dispatcher.add_plugin_command("plugin:webview|get_all_webviews", answer_now([](const Call&) {
    // One object with both labels, since the single web view shares its name with the window.
    return Answer::result(Json::array({{{"label", "main"}, {"windowLabel", "main"}}}));
  }));
  dispatcher.add_plugin_command("plugin:webview|webview_size", answer_now([&window](const Call&) {
    // The window's inner size stands for the web view's size, which holds as long as the view
    // fills the content; the fixed position below rests on the same rule.
    return Answer::result(size_json(window.facts().inner_size));
  }));
  dispatcher.add_plugin_command("plugin:webview|webview_position", answer_now([](const Call&) {
    return Answer::result(position_json({0, 0}));  // the web view fills the window's content
  }));
}

}  // namespace app_lib::bridge
