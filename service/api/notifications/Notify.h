#pragma once
// Notifications made by what happens elsewhere in the service. Each one is listed in its
// owner's notification centre, and pushed live (`notification.received`) only when the
// owner's preferences allow it at that moment.
#include "api/ServiceContext.h"
#include "store/NotificationRepository.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zibo::api {

// Whether a notification of the enterprise may reach the user live now: notifications on,
// in-app on, and not inside their quiet period (in their time zone).
bool mayPushNow(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId,
                std::chrono::system_clock::time_point now);

// Lists the notification and pushes it when allowed. Call it after the change it reports
// has been committed.
store::Notification deliverNotification(ServiceContext& ctx, const store::NewNotification& notification);

// Someone changed the user's role in the enterprise.
void notifyRoleChange(ServiceContext& ctx, const store::Enterprise& enterprise, std::int64_t userId,
                      store::Role role, const std::string& changedBy);

// An invitation reached an account: listed in every list of the user. The invitation has
// a live notice of its own, so nothing more is pushed.
void notifyInvitation(ServiceContext& ctx, const store::Invitation& invitation, std::int64_t userId,
                      const store::Enterprise& enterprise);

// A chat message was sent: the people it mentions (other than its author, and only those who
// can read the chat) hear of the mention; in a direct chat, the other person hears of the
// message while they are away.
struct SentMessage {
  std::int64_t enterpriseId = 0;
  std::int64_t chatId = 0;
  std::string chatKind;
  std::string chatName;
  std::int64_t authorId = 0;
  std::string authorName;
  std::string text;
  std::vector<std::int64_t> mentionedUserIds;
  // Lets the client tell a notification about a message from the chat alert it already raised.
  std::int64_t messageId = 0;
};
void notifyMessage(ServiceContext& ctx, const SentMessage& message);

}  // namespace zibo::api
