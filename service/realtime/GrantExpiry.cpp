/*
 * Asks the hub once per period to drop expired grants, re-arming until a cancelled wait ends the
 * chain.
 */
#include "realtime/GrantExpiry.h"

namespace zibo::realtime {

void GrantExpiry::arm() {
  timer_.expires_after(period_);
  timer_.async_wait([this](const boost::system::error_code& ec) {
    if (ec) return;
    hub_.expireGrants(Hub::epochSecondsNow());
    arm();
  });
}

}  // namespace zibo::realtime
