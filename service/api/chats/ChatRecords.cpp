/*
 * Turns stored chats, messages and participants into the JSON the client reads. The write
 * functions append to a caller's JsonWriter, so a list can go out as one text; the matching Record
 * functions run the same writer into a fresh buffer and parse it, which keeps both forms alike.
 * sidesOf works out whose workspace shows a chat and which partner enterprises it reaches, and
 * both the summary and the detail build on its answer. Presence and enterprise badges are looked
 * up in ctx while the record is being written, so a record is a snapshot of that moment.
 */
#include "api/chats/ChatRecords.h"

#include "http/JsonWriter.h"

#include <algorithm>

namespace zibo::api {

namespace {
// Stands in for the name of a direct chat whose entry carries no other person.
const std::string kUnknownPerson = "Usuário";
}  // namespace

// Chat 7 of enterprise 3 gives private-enterprise.3.chat.7. The enterprise is the chat's own, not
// the viewer's, so members and partner guests get the same name.
std::string chatChannelName(const store::Chat& chat) {
  return "private-enterprise." + std::to_string(chat.enterpriseId) + ".chat." + std::to_string(chat.id);
}

// The stored status counts only while the person is present: someone saved as "absent" who has
// left the channel is offline, and a present person with another saved status is online. Callers
// pass the person's own enterprise, which for a partner differs from the chat's.
std::string presenceStatus(ServiceContext& ctx, std::int64_t enterpriseId, const store::ChatPerson& person) {
  if (!ctx.broadcaster.isPresent("presence-enterprise." + std::to_string(enterpriseId), person.id)) return "offline";
  return person.status == "absent" ? "absent" : "online";
}

namespace {

void writeOptionalText(http::JsonWriter& out, const std::optional<std::string>& text) {
  if (text) out.value(*text);
  else out.null();
}

// The writer must hold one complete document, since parse throws on unfinished text.
nlohmann::json parsed(const http::JsonWriter& out) { return nlohmann::json::parse(out.text()); }

}  // namespace

// The short form, without files, reactions or parent; writeChatSummary uses it for last_message.
void writeChatMessage(http::JsonWriter& out, ServiceContext& ctx, const store::ChatMessage& message) {
  out.beginObject();
  out.key("id").value(message.id);
  out.key("uuid").value(message.uuid);
  out.key("chat_id").value(message.chatId);
  // The text is blanked here, whatever the row still holds. Both branches are string_view, so no
  // temporary string is made.
  out.key("content").beginObject().key("text").value(message.deletedAt ? std::string_view() : std::string_view(message.text)).endObject();
  out.key("author");
  if (message.author) writePerson(out, ctx, *message.author);
  else out.null();
  out.key("sent_at").value(isoTime(message.sentAt));
  out.key("deleted_at");
  if (message.deletedAt) out.value(isoTime(*message.deletedAt));
  else out.null();
  out.endObject();
}

nlohmann::json chatMessageRecord(ServiceContext& ctx, const store::ChatMessage& message) {
  http::JsonWriter out;
  writeChatMessage(out, ctx, message);
  return parsed(out);
}

namespace {

// The duration key is left out, not null, when the file has none; scheduledMessageRecord relies on
// the same convention of testing for a key.
void writeMedia(http::JsonWriter& out, ServiceContext& ctx, const store::MessageFile& file) {
  out.beginObject();
  out.key("id").value(file.id);
  out.key("uuid").value(file.uuid);
  out.key("url").value(publicFileUrl(ctx.config, file.path));
  out.key("name").value(file.name);
  out.key("type").value(file.mimeType);
  out.key("size").value(file.size);
  if (file.durationSeconds) out.key("duration").value(*file.durationSeconds);
  out.endObject();
}

// The media list and the audio of one role pair ("media"/"audio" or the forwarded ones).
void writeAttachments(http::JsonWriter& out, ServiceContext& ctx, const std::vector<store::MessageFile>& files,
                      std::string_view mediaRole, std::string_view audioRole) {
  out.key("medias").beginArray();
  for (const auto& file : files)
    if (file.role == mediaRole) writeMedia(out, ctx, file);
  out.endArray();
  out.key("audio");
  // The first file with the audio role is the one written; with none the key is still sent, as
  // null.
  auto audio = std::find_if(files.begin(), files.end(), [&](const store::MessageFile& f) { return f.role == audioRole; });
  if (audio != files.end()) writeMedia(out, ctx, *audio);
  else out.null();
}

// By default dump throws on invalid UTF-8. The replace handler puts U+FFFD in its place, so one
// bad stored string does not fail the whole response.
void writeJsonOrNull(http::JsonWriter& out, const nlohmann::json& value) {
  if (value.is_null()) out.null();
  else out.raw(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace


// Built directly as a document, since it has no writer form. A file with a role other than "audio"
// goes to medias, and if several carry the audio role the last one is kept.
nlohmann::json scheduledMessageRecord(ServiceContext& ctx, const store::ScheduledMessage& message) {
  nlohmann::json medias = nlohmann::json::array();
  nlohmann::json audio = nullptr;
  for (const auto& file : message.files) {
    if (file.role == "audio") audio = messageFileRecord(ctx, file);
    else medias.push_back(messageFileRecord(ctx, file));
  }
  // Repeats the clip's duration beside it; null when there is no audio or its record has no
  // duration.
  const auto audioDuration = audio.is_object() && audio.contains("duration") ? audio["duration"] : nlohmann::json(nullptr);
  return {{"id", message.id},
          {"uuid", message.uuid},
          {"chat_id", message.chatId},
          {"content", {{"text", message.text}, {"medias", medias}, {"audio", audio}, {"audio_duration", audioDuration}}},
          {"parent_id", message.parentId ? nlohmann::json(*message.parentId) : nlohmann::json(nullptr)},
          {"scheduled_at", isoTime(message.scheduledAt)},
          {"status", message.status},
          {"failure_reason", message.failureReason ? nlohmann::json(*message.failureReason) : nlohmann::json(nullptr)},
          {"author", {{"id", message.authorId}, {"name", message.authorName}}},
          {"message_id", message.messageId ? nlohmann::json(*message.messageId) : nlohmann::json(nullptr)},
          {"created_at", isoTime(message.createdAt)},
          {"updated_at", isoTime(message.updatedAt)}};
}

// Reactions 👍 by 1, ❤ by 2 and 👍 by 3 become 👍 with people 1 and 3, and ❤ with person 2. Starting
// from an empty object makes a message without reactions give {} and not null.
nlohmann::json reactionsRecord(const std::vector<store::MessageReaction>& reactions) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& reaction : reactions) {
    auto& users = out[reaction.emoji];
    // operator[] adds a null for an emoji met for the first time; it becomes a list before the
    // first person goes in.
    if (!users.is_array()) users = nlohmann::json::array();
    users.push_back({{"id", reaction.userId}, {"name", reaction.userName}});
  }
  return out;
}

// The deleted flag is read once from the base message and decides about the text, the files, the
// forward and the reactions. Keys stay in place with empty or null values, so the client reads a
// deleted message with the same shape as a live one.
void writeFullMessage(http::JsonWriter& out, ServiceContext& ctx, const store::StoredMessage& message) {
  const auto& base = message.base;
  const bool deleted = base.deletedAt.has_value();
  out.beginObject();
  out.key("id").value(base.id);
  out.key("uuid").value(base.uuid);
  out.key("chat_id").value(base.chatId);
  out.key("kind").value(message.kind);

  out.key("content").beginObject();
  out.key("text").value(deleted ? std::string_view() : std::string_view(base.text));
  if (deleted) {
    out.key("medias").beginArray().endArray();
    out.key("audio").null();
  } else {
    writeAttachments(out, ctx, message.files, "media", "audio");
  }
  // Unlike the other optional parts, webhook and webhook_id are missing altogether when the
  // message has no webhook data.
  if (!message.webhook.is_null()) {
    out.key("webhook");
    writeJsonOrNull(out, message.webhook);
    // find returns end() for a value that is not an object as well as for a missing id, so
    // webhook_id appears only when there is an id to lift out.
    if (auto id = message.webhook.find("id"); id != message.webhook.end()) {
      out.key("webhook_id");
      writeJsonOrNull(out, *id);
    }
  }
  out.endObject();

  out.key("author");
  if (base.author) writePerson(out, ctx, *base.author, true);
  else out.null();
  out.key("sent_at").value(isoTime(base.sentAt));
  out.key("edited_at");
  if (message.editedAt) out.value(isoTime(*message.editedAt));
  else out.null();
  out.key("deleted_at");
  if (deleted) out.value(isoTime(*base.deletedAt));
  else out.null();

  out.key("parent");
  // The replied-to message gets a small form of its own, without files or a parent, so a chain of
  // replies does not nest.
  if (message.parent) {
    const auto& parent = *message.parent;
    out.beginObject();
    out.key("id").value(parent.id);
    out.key("text").value(parent.text);
    out.key("content_type").value("text");
    out.key("author");
    if (parent.author) writePerson(out, ctx, *parent.author);
    else out.null();
    out.key("deleted_at");
    if (parent.deletedAt) out.value(isoTime(*parent.deletedAt));
    else out.null();
    out.endObject();
  } else {
    out.null();
  }

  out.key("forwarded_from");
  // The forwarded copy brings its own chat name, author name and text, which are written from the
  // copy and not looked up again.
  if (message.forwarded && !deleted) {
    const auto& copy = *message.forwarded;
    out.beginObject();
    out.key("chat").beginObject().key("name").value(copy.chatName).endObject();
    out.key("author").beginObject();
    out.key("id");
    if (copy.authorId) out.value(*copy.authorId);
    else out.null();
    out.key("name").value(copy.authorName);
    out.endObject();
    out.key("text").value(copy.text);
    // The forwarded files sit in the same message.files list as the message's own; only the role
    // tells them apart.
    writeAttachments(out, ctx, message.files, "forwarded_media", "forwarded_audio");
    out.endObject();
  } else {
    out.null();
  }

  out.key("reactions");
  // Written raw as {} so that reactions stays an object for a deleted message too.
  if (deleted) out.raw("{}");
  else out.raw(reactionsRecord(message.reactions).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  out.key("system");
  writeJsonOrNull(out, message.system);
  out.key("nonce");
  if (message.nonce) out.value(*message.nonce);
  else out.null();
  out.endObject();
}

nlohmann::json fullMessageRecord(ServiceContext& ctx, const store::StoredMessage& message) {
  http::JsonWriter out;
  writeFullMessage(out, ctx, message);
  return parsed(out);
}

namespace {

// The enterprises a chat reaches beyond the viewer's own, as the viewer sees it: a direct chat
// the other person's, when it is not the viewer's; a group the chat's own enterprise (for a
// guest) and its guests' enterprises.
struct ChatSides {
  std::int64_t workspaceId = 0;  // whose pages show the chat to the viewer
  std::vector<std::int64_t> partnerIds;
  bool isExternal = false;  // the other person, or the chat itself, belongs to a partner
};

// A missing origin means the person belongs to the chat's enterprise. Take a group of enterprise 1
// with guests from 2 and 3: a member sees workspace 1, partners 2 and 3, not external; a guest
// from 2 sees workspace 2, partners 1 and 3, external.
ChatSides sidesOf(const store::ChatEntry& entry) {
  const auto home = entry.chat.enterpriseId;
  ChatSides sides{entry.viewerOriginId.value_or(home), {}, false};
  // Skips the viewer's own workspace and repeats, so each partner is listed once however many
  // guests it has.
  auto add = [&](std::int64_t id) {
    if (id != sides.workspaceId && std::find(sides.partnerIds.begin(), sides.partnerIds.end(), id) == sides.partnerIds.end())
      sides.partnerIds.push_back(id);
  };
  if (entry.chat.kind == "direct") {
    add(entry.otherUserOriginId.value_or(home));
    // A direct chat adds at most one partner, so external means exactly one entry here.
    // writeChatSummary depends on that when it takes partnerIds.front().
    sides.isExternal = !sides.partnerIds.empty();
  } else {
    add(home);
    for (auto id : entry.guestOriginIds) add(id);
    sides.isExternal = entry.viewerOriginId.has_value();
  }
  return sides;
}

// Writes a null for an enterprise that is not found, so the key before it always gets a value.
void writeBadgeOf(http::JsonWriter& out, ServiceContext& ctx, std::int64_t enterpriseId) {
  if (auto enterprise = ctx.enterprises.findById(enterpriseId)) out.raw(enterpriseBadge(ctx.config, *enterprise).dump());
  else out.null();
}

}  // namespace

void writeChatSummary(http::JsonWriter& out, ServiceContext& ctx, const store::ChatEntry& entry) {
  const auto& chat = entry.chat;
  const bool direct = chat.kind == "direct";
  const auto& name = direct ? (entry.otherUser ? entry.otherUser->name : kUnknownPerson) : chat.name;
  const auto sides = sidesOf(entry);

  out.beginObject();
  out.key("id").value(chat.id);
  out.key("uuid").value(chat.uuid);
  // The viewer's workspace, not the chat's enterprise: a guest from 2 in a chat of enterprise 1
  // gets 2 here, while ws_channel still names enterprise 1.
  out.key("enterprise_id").value(sides.workspaceId);
  out.key("kind").value(chat.kind);
  out.key("name").value(name);
  out.key("description");
  writeOptionalText(out, chat.description);
  out.key("visibility").value(chat.visibility);
  out.key("environment_id");
  if (chat.environmentId) out.value(*chat.environmentId);
  else out.null();
  out.key("unread_messages").value(entry.unreadMessages);
  out.key("last_message");
  if (entry.lastMessage) writeChatMessage(out, ctx, *entry.lastMessage);
  else out.null();
  out.key("ws_channel").beginObject().key("name").value(chatChannelName(chat)).endObject();

  // A direct chat shows the other person; a channel its uploaded image; an environment its emoji.
  out.key("avatar").beginObject();
  out.key("kind").value(chat.kind);
  out.key("letter").value(initialOf(name));
  // Stays offline for groups and for a direct chat without its other person; only the branch below
  // asks for presence.
  std::string status = "offline";
  if (direct && entry.otherUser) {
    const auto photo = publicFileUrl(ctx.config, entry.otherUser->profilePhotoPath);
    out.key("profile_picture").value(photo);
    out.key("color").value(entry.otherUser->color);
    status = presenceStatus(ctx, entry.otherUserOriginId.value_or(chat.enterpriseId), *entry.otherUser);
  } else {
    // A direct chat whose other person is missing also comes through here. Only a channel's photo
    // is a stored path to turn into a URL; the value of other kinds is sent as it is.
    out.key("photo").value(chat.kind == "channel" ? publicFileUrl(ctx.config, chat.photo) : chat.photo);
    out.key("color").value(chat.color);
  }
  out.endObject();

  out.key("is_favorite").value(entry.isFavorite);
  out.key("is_member").value(entry.isParticipant);
  out.key("is_listed").value(entry.isListed);
  out.key("status").value(status);
  out.key("user");
  if (direct && entry.otherUser) {
    out.beginObject();
    out.key("id").value(entry.otherUser->id);
    out.key("name").value(entry.otherUser->name);
    out.key("email").value(entry.otherUser->email);
    out.endObject();
  } else {
    out.null();
  }
  out.key("members_count").value(entry.membersCount);
  // Shared and external differ: a member viewing a group with partner guests gets is_shared true
  // and is_external false.
  out.key("is_shared").value(!sides.partnerIds.empty());
  out.key("enterprises").beginArray();
  // A partner that is not found is left out of this list, though is_shared still counts it.
  for (auto id : sides.partnerIds)
    if (auto enterprise = ctx.enterprises.findById(id)) out.raw(enterpriseBadge(ctx.config, *enterprise).dump());
  out.endArray();
  out.key("is_external").value(sides.isExternal);
  out.key("external_with");
  // Both keys below carry the same badge: the other person's enterprise in a direct chat, the
  // chat's own for a guest in a group. front() is only reached when sidesOf found a partner.
  if (sides.isExternal) writeBadgeOf(out, ctx, direct ? sides.partnerIds.front() : chat.enterpriseId);
  else out.null();
  out.key("origin_enterprise");
  if (sides.isExternal) writeBadgeOf(out, ctx, direct ? sides.partnerIds.front() : chat.enterpriseId);
  else out.null();
  out.key("is_blocked").value(entry.isBlocked);
  out.key("created_at").value(chat.createdAt);
  out.key("updated_at").value(chat.updatedAt);
  out.endObject();
}

nlohmann::json chatSummaryRecord(ServiceContext& ctx, const store::ChatEntry& entry) {
  http::JsonWriter out;
  writeChatSummary(out, ctx, entry);
  return parsed(out);
}

// External is relative to the viewer. In a chat of enterprise 1 with a guest from 2, a viewer in 1
// sees the guest as external; a viewer in 2 sees the guest as their own and the members of 1 as
// external.
nlohmann::json chatParticipantRecord(ServiceContext& ctx, std::int64_t enterpriseId,
                                     const store::ChatParticipant& participant,
                                     std::optional<std::int64_t> viewerWorkspaceId) {
  const auto ownEnterprise = participant.originEnterpriseId.value_or(enterpriseId);
  const bool external = ownEnterprise != viewerWorkspaceId.value_or(enterpriseId);
  nlohmann::json origin = nullptr;
  // The origin stays null for the viewer's own people and for an enterprise that is not found.
  if (external)
    if (auto enterprise = ctx.enterprises.findById(ownEnterprise)) origin = enterpriseBadge(ctx.config, *enterprise);
  const auto status = presenceStatus(ctx, ownEnterprise, participant.user);
  // writePerson only produces text, so the person is parsed back to let the extra keys be added.
  // photo repeats profile_picture under a second name.
  http::JsonWriter person;
  writePerson(person, ctx, participant.user);
  auto user = parsed(person);
  user["photo"] = user["profile_picture"];
  user["email"] = participant.user.email;
  user["status"] = status;
  return {
      {"user", user},
      {"role", store::chatRoleName(participant.role)},
      {"color", participant.user.color},
      {"letter", initialOf(participant.user.name)},
      {"origin_enterprise", origin},
      {"is_external", external},
      {"status", status},
  };
}

nlohmann::json chatDetailRecord(ServiceContext& ctx, const store::ChatEntry& entry,
                                const std::vector<store::ChatParticipant>& participants) {
  auto out = chatSummaryRecord(ctx, entry);
  nlohmann::json list = nlohmann::json::array();
  // The same workspace the summary sends as enterprise_id, so is_external of the participants
  // agrees with the chat around them.
  const auto workspace = sidesOf(entry).workspaceId;
  for (const auto& participant : participants)
    list.push_back(chatParticipantRecord(ctx, entry.chat.enterpriseId, participant, workspace));
  out["participants"] = list;
  out["settings"] = {{"only_admins_can_post", entry.chat.onlyAdminsCanPost}, {"visibility", entry.chat.visibility}};
  return out;
}

}  // namespace zibo::api
