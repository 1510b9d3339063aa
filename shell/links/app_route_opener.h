#pragma once
// Launch addresses become the bridge event `open-app-route` with the in-app route. A route that
// comes before any page listens (the link started the app, or the page is still loading) waits
// until one does; only the newest waits.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/log_sink.h"
#include "persistence/scheduler.h"

namespace app_lib::links {

inline constexpr std::string_view kOpenRouteEvent = "open-app-route";
inline constexpr std::string_view kLogTarget = "app_lib::links";

// The page side, once the bridge exists.
struct RoutePage {
  // Whether a page listens for kOpenRouteEvent now.
  std::function<bool()> listening;
  // Sends the route to those listeners; the error text when the page could not take it.
  std::function<std::optional<std::string>(const std::string& route)> emit;
};

class AppRouteOpener {
 public:
  AppRouteOpener(persistence::LogSink& log, persistence::Scheduler& scheduler) : log_(log), scheduler_(scheduler) {}

  // One address the app was launched with: true when it is an app route (sent, or waiting for a
  // page); anything else is logged and opens nothing.
  bool open(std::string_view address);
  void attach(RoutePage page);
  // A page started listening: the waiting route follows, after the page has its listen answer.
  void page_listening();
  bool has_waiting_route() const { return waiting_.has_value(); }

 private:
  void deliver();

  persistence::LogSink& log_;
  persistence::Scheduler& scheduler_;
  std::optional<RoutePage> page_;
  std::optional<std::string> waiting_;
  // Seen weakly by queued timers, so one that fires after the opener is gone does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace app_lib::links
