#pragma once
// Who reaches whom in chat across a connection between two enterprises (Zibo Connect). This is
// the one rule that the directory, the channels' member pickers, direct chats, channel members,
// opening a chat and its realtime channel all ask:
//
//   Enterprise A shares its member X with a connected enterprise B: X is then B's guest, for as
//   long as the connection lasts, A shares X and X belongs to A (and neither enterprise is
//   deleted). Sharing goes one way: it makes X a guest in B and gives B's people nothing in A.
//   - B's members find X in their directory and member pickers, may open a direct chat with X
//     and add X to B's channels.
//   - X, working in A, sees of B only the chats X takes part in: direct chats and the channels X
//     was added to; never B's other channels (public ones included), nor its environment chats,
//     nor B's member list. X may open a direct chat with a member of B only when the two already
//     share one of those chats, and never manages a channel of B.
//   - When the share or the connection ends, X leaves B's channels, X's direct chats in B stay
//     with B's side but read-only (blocked), and X's sockets leave what X may no longer hear.
#include "api/ServiceContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::api {

// Whether `sharingEnterpriseId` shares the user with the host as the rule above says.
bool sharesWith(ServiceContext& ctx, std::int64_t sharingEnterpriseId, std::int64_t hostEnterpriseId,
                std::int64_t userId);

enum class Standing { None, Member, Guest };

struct ChatStanding {
  Standing kind = Standing::None;
  // The enterprise whose pages show the host's chats to the user: the host itself for its
  // members, the guest's own enterprise for a guest.
  std::int64_t workspaceId = 0;
};

// The user's place in the host enterprise's chats; being a member wins over being a guest.
ChatStanding standingIn(ServiceContext& ctx, std::int64_t hostEnterpriseId, std::int64_t userId);

// The enterprises in which the user, working in `workspaceId`, is a guest.
std::vector<std::int64_t> guestHosts(ServiceContext& ctx, std::int64_t userId, std::int64_t workspaceId);

// Someone of a partner enterprise the viewer may reach from their workspace.
struct PartnerPerson {
  store::ChatPerson person;
  std::int64_t enterpriseId = 0;  // the enterprise they come from
  bool isInvitee = false;         // a guest of the workspace, who may be added to its channels
};

// The people of partner enterprises the viewer, working in `workspaceId`, may reach, by name:
// the guests of the workspace, then, where the viewer is a guest, the host members they share a
// chat with.
std::vector<PartnerPerson> reachablePartners(ServiceContext& ctx, std::int64_t viewerId, std::int64_t workspaceId);

// Where a direct chat between the caller, working in `workspaceId`, and another person lives,
// with the origin of whoever takes part in it as a guest. Nothing when the rule gives them no
// way to each other.
struct DirectPlace {
  std::int64_t hostEnterpriseId = 0;
  std::optional<std::int64_t> callerOrigin;
  std::optional<std::int64_t> otherOrigin;
};
std::vector<DirectPlace> directPlaces(ServiceContext& ctx, std::int64_t callerId, std::int64_t workspaceId,
                                      std::int64_t otherId);

// A direct chat whose other person was a guest and is no longer shared.
bool isBlockedForViewer(ServiceContext& ctx, const store::ChatEntry& entry);

// The channel of the participant's sidebar: the enterprise-user channel of where they see the chat from.
std::string sidebarChannel(const store::Chat& chat, const store::ChatSeat& seat);

// After a share ended: the guest is taken out of the host's channels (everyone there hears it),
// their own sidebar drops the host's chats, and their sockets leave the channels they lost.
void endGuestAccess(ServiceContext& ctx, std::int64_t hostEnterpriseId, std::int64_t userId, std::int64_t originId);

}  // namespace zibo::api
