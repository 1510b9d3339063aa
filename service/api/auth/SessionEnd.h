#pragma once
// Ending sign-ins. A token that ends here stops working over HTTP and, at the same moment,
// every realtime socket it signed channels for leaves them: whoever holds the token (a stolen
// copy included) hears nothing more of the user's chats.
#include "api/ServiceContext.h"

#include <cstdint>
#include <string>

namespace zibo::api {

// Sign-out: the calling token only.
void endSession(ServiceContext& ctx, const std::string& plainToken);
// A password reset: every token of the user.
void endAllSessions(ServiceContext& ctx, std::int64_t userId);
// "Log out other sessions": every token of the user but the one that asked.
void endOtherSessions(ServiceContext& ctx, std::int64_t userId, const std::string& keptPlainToken);

}  // namespace zibo::api
