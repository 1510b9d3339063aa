/*
 * Decides chat access between connected enterprises from shares and memberships, which are asked
 * for again on every call rather than kept. sharesWith is the base test, standingIn turns it into
 * a member or guest place, and guestHosts, reachablePartners and directPlaces build their lists on
 * those two. endGuestAccess runs once the share is already gone from the store, because it asks
 * sharesWith first and stops if that still holds.
 */
#include "api/chats/PartnerAccess.h"

#include "api/chats/ChatRecords.h"
#include "api/enterprises/EnterpriseAccess.h"

#include <set>

namespace zibo::api {

bool sharesWith(ServiceContext& ctx, std::int64_t sharingEnterpriseId, std::int64_t hostEnterpriseId,
                std::int64_t userId) {
  if (sharingEnterpriseId == hostEnterpriseId) return false;
  // The share alone is not enough: the user must still belong to the sharing enterprise, and both
  // enterprises must still be found.
  return ctx.connections.shares(sharingEnterpriseId, hostEnterpriseId, userId) &&
         ctx.enterprises.membership(sharingEnterpriseId, userId) && ctx.enterprises.findById(sharingEnterpriseId) &&
         ctx.enterprises.findById(hostEnterpriseId);
}

ChatStanding standingIn(ServiceContext& ctx, std::int64_t hostEnterpriseId, std::int64_t userId) {
  if (!ctx.enterprises.findById(hostEnterpriseId)) return {};
  if (ctx.enterprises.membership(hostEnterpriseId, userId)) return {Standing::Member, hostEnterpriseId};
  // When several enterprises share the user, the first valid one in the store's order becomes the
  // workspace.
  for (auto side : ctx.connections.sidesSharing(hostEnterpriseId, userId))
    if (sharesWith(ctx, side, hostEnterpriseId, userId)) return {Standing::Guest, side};
  return {};
}

std::vector<std::int64_t> guestHosts(ServiceContext& ctx, std::int64_t userId, std::int64_t workspaceId) {
  std::vector<std::int64_t> hosts;
  // Both tests are needed. The standing drops hosts where the user is also a member, but it names
  // only one sharing side: if A and C both share the user into B, it may name C, and sharesWith
  // still confirms A.
  for (auto host : ctx.connections.hostsSharedWith(workspaceId, userId))
    if (standingIn(ctx, host, userId).kind == Standing::Guest && sharesWith(ctx, workspaceId, host, userId))
      hosts.push_back(host);
  return hosts;
}

std::vector<PartnerPerson> reachablePartners(ServiceContext& ctx, std::int64_t viewerId, std::int64_t workspaceId) {
  std::vector<PartnerPerson> out;
  // Starting with the viewer keeps them out of their own list.
  std::set<std::int64_t> seen{viewerId};
  auto isNew = [&](std::int64_t id) { return !seen.contains(id) && !ctx.enterprises.membership(workspaceId, id); };
  for (const auto& shared : ctx.connections.sharedInto(workspaceId)) {
    if (!isNew(shared.userId) || !sharesWith(ctx, shared.enterpriseId, workspaceId, shared.userId)) continue;
    seen.insert(shared.userId);
    store::ChatPerson person;
    person.id = shared.userId;
    person.name = shared.name;
    person.email = shared.email;
    person.profilePhotoPath = shared.profilePhotoPath;
    out.push_back({std::move(person), shared.enterpriseId, true});
  }
  // Guests of the workspace were added first, so someone found both ways is listed once, as an
  // invitee.
  for (auto host : guestHosts(ctx, viewerId, workspaceId))
    for (auto& person : ctx.chats.coParticipants(host, viewerId)) {
      if (!isNew(person.id)) continue;
      seen.insert(person.id);
      out.push_back({std::move(person), host, false});
    }
  return out;
}

std::vector<DirectPlace> directPlaces(ServiceContext& ctx, std::int64_t callerId, std::int64_t workspaceId,
                                      std::int64_t otherId) {
  std::vector<DirectPlace> places;
  if (otherId == callerId) return places;
  const auto theirs = standingIn(ctx, workspaceId, otherId);
  if (theirs.kind == Standing::Member) places.push_back({workspaceId, std::nullopt, std::nullopt});
  if (theirs.kind == Standing::Guest) places.push_back({workspaceId, std::nullopt, theirs.workspaceId});
  // Here the caller is the guest, so the workspace is the caller's origin, and a chat already
  // shared in that host is required.
  for (auto host : guestHosts(ctx, callerId, workspaceId))
    if (ctx.enterprises.membership(host, otherId) && ctx.chats.shareAChat(host, callerId, otherId))
      places.push_back({host, workspaceId, std::nullopt});
  return places;
}

bool isBlockedForViewer(ServiceContext& ctx, const store::ChatEntry& entry) {
  // Only a person who came in as a guest has an origin, so chats between members are never blocked
  // here. A share by another enterprise also keeps the chat open, as standingIn accepts any side.
  if (entry.chat.kind != "direct" || !entry.otherUserOriginId || !entry.otherUser) return false;
  return standingIn(ctx, entry.chat.enterpriseId, entry.otherUser->id).kind == Standing::None;
}

std::string sidebarChannel(const store::Chat& chat, const store::ChatSeat& seat) {
  // A guest's seat names its origin enterprise; a member's has none and falls back to the chat's
  // own.
  return enterpriseUserChannel(seat.originEnterpriseId.value_or(chat.enterpriseId), seat.userId);
}

void endGuestAccess(ServiceContext& ctx, std::int64_t hostEnterpriseId, std::int64_t userId, std::int64_t originId) {
  // Shared again, or by the same enterprise through another way in: nothing ended.
  if (sharesWith(ctx, originId, hostEnterpriseId, userId)) return;
  const auto removal = ctx.chats.removeGuest(hostEnterpriseId, userId, originId);
  const auto sidebar = enterpriseUserChannel(originId, userId);
  auto dropped = [&](const store::Chat& chat) {
    ctx.broadcaster.publish({sidebar}, "chat.membership.removed",
                            {{"data", {{"chat_id", chat.id}, {"reason", "connection_ended"}}}});
  };
  // Channels tell both the people in them and the guest's sidebar; direct chats tell only the
  // sidebar.
  for (const auto& chat : removal.channels) {
    ctx.broadcaster.publish({chatChannelName(chat)}, "chat.member.removed", {{"chat_id", chat.id}, {"user_id", userId}});
    dropped(chat);
  }
  for (const auto& chat : removal.directs) dropped(chat);
  // Comes after removeGuest, so that the check sees the seats already gone.
  ctx.broadcaster.recheckAccess(userId);
}

}  // namespace zibo::api
