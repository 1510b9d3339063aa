#include "api/chats/MessageEvents.h"

#include "api/Records.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/notifications/Notify.h"

namespace zibo::api {

nlohmann::json announceNewMessage(ServiceContext& ctx, const store::Chat& chat, const store::StoredMessage& message) {
  auto record = fullMessageRecord(ctx, message);
  // The sender's own pages hear the echo too: the send's nonce lets them match it.
  ctx.broadcaster.publish({chatChannelName(chat)}, message.kind == "system" ? "chat.system.event" : "chat.message.sent",
                          record);

  const auto enterprise = ctx.enterprises.findById(chat.enterpriseId);
  const auto authorId = message.base.author ? message.base.author->id : 0;
  for (const auto& participant : ctx.chatMessages.unreadCounts(chat.id)) {
    if (participant.userId == authorId) continue;
    ctx.broadcaster.publish({userChannel(participant.userId)}, "chat.message.received",
                            {{"data",
                              {{"chat_id", chat.id},
                               {"unread_messages", participant.unreadMessages},
                               {"total_unread_messages", ctx.chatMessages.totalUnread(chat.enterpriseId, participant.userId)},
                               {"last_message", record},
                               {"enterprise_id", chat.enterpriseId},
                               {"enterprise_uuid", enterprise ? enterprise->uuid : ""},
                               {"channel", "chat." + chat.kind + "." + std::to_string(chat.id)}}}});
  }
  return record;
}

nlohmann::json deliverNewMessage(ServiceContext& ctx, const store::Chat& chat, const store::User& author,
                                 const store::StoredMessage& message, const nlohmann::json& mentions) {
  auto record = announceNewMessage(ctx, chat, message);
  // What the notification centre hears of it: "all" mentions every participant.
  SentMessage sent{chat.enterpriseId, chat.id, chat.kind, chat.name, author.id, author.name, message.base.text, {}, 0};
  sent.messageId = message.base.id;
  if (mentions.is_array())
    for (const auto& mention : mentions) {
      if (mention.is_number_integer()) sent.mentionedUserIds.push_back(mention.get<std::int64_t>());
      else if (mention == "all")
        for (const auto& participant : ctx.chats.participants(chat.id)) sent.mentionedUserIds.push_back(participant.user.id);
    }
  notifyMessage(ctx, sent);
  return record;
}

}  // namespace zibo::api
