/*
 * Creates notifications for role changes, invitations and chat messages, and decides whether they
 * are also pushed live. Role changes and chat messages go through deliverNotification, which first
 * stores the entry and then asks mayPushNow, so preferences can silence the push but never the
 * listing. Invitations are stored directly and skip that path. The JSON context built here carries
 * the title, text and route, so its keys are a contract with whoever reads the record.
 */
#include "api/notifications/Notify.h"

#include "api/Records.h"
#include "api/notifications/NotificationRecords.h"
#include "api/chats/ChatEndpoints.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/notifications/NotificationPreferences.h"
#include "api/notifications/QuietPeriod.h"

#include <algorithm>

namespace zibo::api {

namespace {

// Counted in UTF-8 code points, not bytes.
constexpr std::size_t kPreviewLength = 100;

// The first characters of a text, never cutting a UTF-8 sequence in two.
std::string preview(const std::string& text) {
  std::size_t cut = 0;
  std::size_t characters = 0;
  while (cut < text.size() && characters < kPreviewLength) {
    // Takes one lead byte, then the inner loop swallows its continuation bytes (those of the form
    // 10xxxxxx). A text of 100 "ã" is 200 bytes and comes back whole; with 101 of them the cut
    // lands at byte 200 and the ellipsis is added.
    ++cut;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
    ++characters;
  }
  return cut < text.size() ? text.substr(0, cut) + "…" : text;
}

std::string chatRoute(const store::Enterprise& enterprise, std::int64_t chatId) {
  return "/c/" + enterprise.uuid + "/chat/" + std::to_string(chatId) + "/messages";
}

}  // namespace

bool mayPushNow(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId,
                std::chrono::system_clock::time_point now) {
  const auto stored = ctx.notificationPreferences.find(userId, enterpriseId);
  // Checked before the record is built, since in-app delivery being off settles the answer
  // whatever the other fields say.
  if (!stored.inApp) return false;
  const auto preferences = preferencesRecord(stored);
  if (!preferences.value("master_notifications_enabled", true)) return false;
  auto moment = localMoment(preferences.value("time_zone", std::string(kDefaultTimeZone)), now);
  // An unknown stored zone falls back to the default one. If that cannot be found either, there is
  // no local time to test and the push is allowed.
  if (!moment) moment = localMoment(kDefaultTimeZone, now);
  return !moment || !isQuiet(preferences, *moment);
}

store::Notification deliverNotification(ServiceContext& ctx, const store::NewNotification& notification) {
  // Stored before any preference is read, because the pushed record needs the id and uuid of the
  // created row and a silenced notification must still be listed.
  auto listed = ctx.notifications.create(notification);
  // Preferences and the push channel both belong to a pair of enterprise and user, so a
  // notification without an enterprise is listed only. This test also guards the dereferences that
  // follow it.
  if (notification.enterpriseId &&
      mayPushNow(ctx, notification.userId, *notification.enterpriseId, std::chrono::system_clock::now()))
    ctx.broadcaster.publish({enterpriseUserChannel(*notification.enterpriseId, notification.userId)},
                            "notification.received", {{"data", notificationRecord(ctx, listed)}});
  return listed;
}

void notifyRoleChange(ServiceContext& ctx, const store::Enterprise& enterprise, std::int64_t userId,
                      store::Role role, const std::string& changedBy) {
  const std::string roleName = store::roleName(role);
  // Carries the enterprise id, so the user's preferences in that same enterprise decide whether
  // the change is pushed.
  deliverNotification(ctx, {userId,
                            enterprise.id,
                            "role_changed",
                            {{"type", "role_changed"},
                             {"title", "Papel alterado"},
                             {"message", changedBy + " alterou seu papel em " + enterprise.name + " para " + roleName},
                             {"name", changedBy},
                             {"local", {{"name", enterprise.name}}},
                             {"role", roleName},
                             {"route", "/c/" + enterprise.uuid}},
                            std::nullopt,
                            std::nullopt,
                            false});
}

void notifyInvitation(ServiceContext& ctx, const store::Invitation& invitation, std::int64_t userId,
                      const store::Enterprise& enterprise) {
  // Calls create directly rather than deliverNotification, which keeps the push out of the path.
  // The enterprise is left empty and named only in the context; the last value marks the entry as
  // an invite.
  ctx.notifications.create({userId,
                            std::nullopt,
                            "enterprise_invite",
                            {{"type", "enterprise_invite"},
                             {"title", "Convite de empresa"},
                             {"message", invitation.senderName + " convidou você para " + enterprise.name},
                             {"enterprise_name", enterprise.name},
                             {"sender_name", invitation.senderName},
                             {"invite_uuid", invitation.uuid},
                             {"route", "/manage-enterprises"}},
                            std::nullopt,
                            std::nullopt,
                            true});
}

void notifyMessage(ServiceContext& ctx, const SentMessage& message) {
  auto enterprise = ctx.enterprises.findById(message.enterpriseId);
  if (!enterprise) return;
  const auto route = chatRoute(*enterprise, message.chatId);
  const auto text = preview(message.text);
  const auto local = message.chatKind == "direct" ? std::string("conversa direta") : "#" + message.chatName;

  std::vector<std::int64_t> mentioned;
  // Drops the author and repeated ids, so mentioning someone twice notifies them once. The access
  // check comes last and therefore runs only for ids that passed the cheaper tests.
  for (auto id : message.mentionedUserIds)
    if (id != message.authorId && std::find(mentioned.begin(), mentioned.end(), id) == mentioned.end() &&
        mayListenToChat(ctx, id, message.enterpriseId, message.chatId))
      mentioned.push_back(id);
  // One chat notification for the user: the author's name, where it was said, and the route there.
  auto notifyUser = [&](std::int64_t userId, const char* type, const char* title, const std::string& body) {
    deliverNotification(ctx, {userId,
                              message.enterpriseId,
                              type,
                              {{"type", type},
                               {"title", title},
                               {"message", body},
                               {"name", message.authorName},
                               {"local", {{"name", local}}},
                               {"route", route},
                               {"message_id", message.messageId}},
                              message.chatId,
                              std::nullopt,
                              false});
  };
  for (auto id : mentioned)
    notifyUser(id, "chat_mention", "Você foi mencionado", message.authorName + " mencionou você em " + local + ": " + text);

  // Outside direct chats only the mentioned people are notified.
  if (message.chatKind != "direct") return;
  for (auto id : ctx.chats.participantIds(message.chatId)) {
    // Someone already told of the mention is skipped, so one message does not give the same person
    // two entries.
    if (id == message.authorId || std::find(mentioned.begin(), mentioned.end(), id) != mentioned.end()) continue;
    auto user = ctx.users.findById(id);
    if (!user || user->status != "absent") continue;
    notifyUser(id, "message_received", "Nova mensagem",
               message.authorName + " enviou uma mensagem enquanto você estava ausente: " + text);
  }
}

}  // namespace zibo::api
