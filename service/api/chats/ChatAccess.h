#pragma once
// Who may open a chat, write in it and manage a channel; shared by the chat, message, channel,
// webhook and search endpoints.
#include "api/ServiceContext.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "http/ApiError.h"
#include "http/Request.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zibo::api {

// Unknown chats and chats of other enterprises answer alike, so that nothing is given away.
http::ApiError chatNotFound();

// Owners and managers reach every environment, and with it every environment chat.
inline bool reachesEveryEnvironment(const MemberOf& member) { return member.isAdmin(); }

// The caller's place in an enterprise, or nothing: chat lookups answer 404 rather than
// telling whether the enterprise exists.
std::optional<MemberOf> memberOf(ServiceContext& ctx, std::int64_t enterpriseId, std::int64_t userId);

struct OpenChat {
  store::ChatEntry entry;
  // A guest of a partner enterprise (PartnerAccess.h) holds no role here beyond a plain member's.
  MemberOf access;
  bool isGuest = false;
  // The enterprise whose pages show the chat to the caller: its own, or a guest's.
  std::int64_t workspaceId = 0;
};

// A chat the caller may open, as they see it: by the enterprise's rules for its members, and
// only those they take part in for guests (PartnerAccess.h). Nothing otherwise.
std::optional<OpenChat> tryOpenChat(ServiceContext& ctx, std::int64_t chatId, std::int64_t userId);
// The same, 404 otherwise.
OpenChat openChat(ServiceContext& ctx, std::int64_t chatId, std::int64_t userId);

// The socket that caused a change, to spare it the echo of changes it already shows.
std::string originSocket(const http::ApiRequest& request);

// Public channels and reachable environment chats are joined by the first personal action
// on them; other chats need the caller to take part already.
void joinIfOpen(ServiceContext& ctx, OpenChat& open, std::int64_t userId, const std::string& socket);

// Why the user may not write in the chat now (not a participant; a direct chat with a partner
// whose share ended; a member of a channel where only admins post), or nothing when they may.
std::optional<std::string> writeRefusal(ServiceContext& ctx, const OpenChat& open, std::int64_t userId);

// Joins when open (above), then checks that the caller may write here (above). 403 otherwise.
void requireWriter(ServiceContext& ctx, OpenChat& open, std::int64_t userId, const std::string& socket);

// A channel the caller manages: its owner or one of its admins, or an owner or manager of
// the enterprise; never a guest. 404 when they may not open it, 403 when they may open but not
// manage it.
struct ManagedChannel {
  OpenChat open;
  std::optional<store::ChatRole> role;  // the caller's own role, when they take part
};
ManagedChannel requireChannelManager(ServiceContext& ctx, std::int64_t chatId, std::int64_t userId);

// Who may add people to a channel: its managers (above), and in a public channel any of its own
// enterprise's participants, since anyone there could join it anyway. Never a guest.
ManagedChannel requireMemberAdder(ServiceContext& ctx, std::int64_t chatId, std::int64_t userId);

}  // namespace zibo::api
