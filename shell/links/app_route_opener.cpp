/*
 * Turns launch addresses into in-app routes and keeps the newest one until a page takes it. open()
 * stores the route and attach() stores the page, and both then try deliver(); page_listening()
 * tries again through the scheduler. Address, page and listener may therefore arrive in any order.
 */
#include "links/app_route_opener.h"

#include <variant>

#include "links/app_link.h"
#include "persistence/shell_log.h"

namespace app_lib::links {
namespace {
constexpr std::size_t kLoggedHostBytes = 100;
}

bool AppRouteOpener::open(std::string_view address) {
  auto parsed = parse_app_link(address);
  if (const auto* refused = std::get_if<RefusedLink>(&parsed)) {
    // The host and the reason only: the rest of an address may carry a token.
    log_.warn(kLogTarget, "[ZiboLink] address refused (host \"" +
                              persistence::log_safe_text(refused->host, kLoggedHostBytes) + "\"): " + refused->reason);
    return false;
  }
  waiting_ = std::move(std::get<AppRoute>(parsed).route);
  log_.info(kLogTarget, "[ZiboLink] opening an app link to " + std::string(first_segment(*waiting_)));
  deliver();
  return true;
}

void AppRouteOpener::attach(RoutePage page) {
  page_ = std::move(page);
  deliver();
}

void AppRouteOpener::page_listening() {
  if (!waiting_) return;
  scheduler_.run_after(std::chrono::milliseconds(0), [alive = std::weak_ptr<bool>(alive_), this] {
    if (alive.lock()) deliver();
  });
}

void AppRouteOpener::deliver() {
  // A missing piece is no error: the route stays in waiting_, and the next call tries again.
  if (!waiting_ || !page_ || !page_->listening()) return;
  if (const auto error = page_->emit(*waiting_)) {
    log_.warn(kLogTarget, "[ZiboLink] the page did not take the route: " + *error);
    return;  // still waiting: the next listener gets it
  }
  // Reached only when emit() gave no error, so a later listener is not sent the same route twice.
  waiting_.reset();
}

}  // namespace app_lib::links
