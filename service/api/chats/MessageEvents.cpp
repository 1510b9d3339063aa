/*
 * Turns a saved message into live events and notifications. announceNewMessage builds the record
 * once, publishes it on the chat's channel and then sends each other participant their own counts;
 * deliverNewMessage runs that first and adds the mentions for notifyMessage. Neither saves the
 * message, and the counts are read from the repository, so both must run after it is stored.
 */
#include "api/chats/MessageEvents.h"

#include "api/chats/ChatRecords.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/notifications/Notify.h"

#include <map>

namespace zibo::api {

nlohmann::json announceNewMessage(ServiceContext& ctx, const store::Chat& chat, const store::StoredMessage& message) {
  auto record = fullMessageRecord(ctx, message);
  // The sender's own pages hear the echo too: the send's nonce lets them match it.
  ctx.broadcaster.publish({chatChannelName(chat)}, message.kind == "system" ? "chat.system.event" : "chat.message.sent",
                          record);

  // Each reader hears of it in the enterprise whose pages show them the chat: a guest of a
  // partner enterprise in their own.
  std::map<std::int64_t, std::string> uuids;
  // Looks each enterprise up once per announcement. One that isn't found stays in the map as an
  // empty string and isn't queried again. The returned reference stays valid because std::map
  // never moves its entries.
  auto uuidOf = [&](std::int64_t enterpriseId) -> const std::string& {
    auto [it, added] = uuids.try_emplace(enterpriseId);
    if (added)
      if (auto enterprise = ctx.enterprises.findById(enterpriseId)) it->second = enterprise->uuid;
    return it->second;
  };
  // Without an author, as in a system message, 0 takes its place and matches no real participant.
  const auto authorId = message.base.author ? message.base.author->id : 0;
  for (const auto& participant : ctx.chatMessages.unreadCounts(chat.id)) {
    if (participant.userId == authorId) continue;
    // A guest from enterprise 12 in a chat of enterprise 5 gets 12; a participant without an
    // origin gets 5. The total below is counted in that same enterprise.
    const auto workspace = participant.originEnterpriseId.value_or(chat.enterpriseId);
    ctx.broadcaster.publish({userChannel(participant.userId)}, "chat.message.received",
                            {{"data",
                              {{"chat_id", chat.id},
                               {"unread_messages", participant.unreadMessages},
                               {"total_unread_messages", ctx.chatMessages.totalUnread(workspace, participant.userId)},
                               {"last_message", record},
                               {"enterprise_id", workspace},
                               {"enterprise_uuid", uuidOf(workspace)},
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
  // Mentions are null when the form had none, so the loop runs only on an array.
  if (mentions.is_array())
    for (const auto& mention : mentions) {
      // Entries are appended as they come: [7, "all"] in a chat of 7 and 9 lists 7 twice.
      if (mention.is_number_integer()) sent.mentionedUserIds.push_back(mention.get<std::int64_t>());
      else if (mention == "all")
        for (const auto& participant : ctx.chats.participants(chat.id)) sent.mentionedUserIds.push_back(participant.user.id);
    }
  notifyMessage(ctx, sent);
  return record;
}

}  // namespace zibo::api
