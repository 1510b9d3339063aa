#pragma once
// The JSON shapes of users, enterprises and roles as the client reads them.
#include "api/ServiceContext.h"
#include "http/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace zibo::api {

// The enterprise a user works in when nothing else says: the current one, else the
// last one, else the first, provided the user still belongs to it.
std::optional<store::EnterpriseOfUser> preferredEnterprise(ServiceContext& ctx, const store::User& user);

// Another enterprise of the user to go to after losing `lostEnterpriseId`, if any.
std::optional<store::Enterprise> suggestedEnterprise(ServiceContext& ctx, std::int64_t userId,
                                                     std::int64_t lostEnterpriseId);

nlohmann::json userRecord(ServiceContext& ctx, const store::User& user);
nlohmann::json enterpriseRecord(const ServiceConfig& config, const store::Enterprise& enterprise);
nlohmann::json enterpriseOfUserRecord(const ServiceConfig& config, const store::EnterpriseOfUser& entry, bool isDefault);
nlohmann::json roleRecord(store::Role role, std::int64_t enterpriseId);
nlohmann::json optionalEnterpriseRecord(const ServiceConfig& config, const std::optional<store::Enterprise>& enterprise);
// The few fields that name an enterprise on another's screen (invitations, connections).
nlohmann::json enterpriseBadge(const ServiceConfig& config, const store::Enterprise& enterprise);
// A user as another member sees them: no account settings.
// `color`, when known, is the colour the enterprise shows the person in.
nlohmann::json memberUserRecord(const ServiceConfig& config, std::int64_t id, const std::string& name,
                                const std::string& email, const std::string& profilePhotoPath,
                                const std::string& color = "");

// The realtime channel of a chat: private-enterprise.{enterprise}.chat.{chat}.
std::string chatChannelName(const store::Chat& chat);
// A stored "yyyy-MM-dd HH:mm:ss" (UTC) time as ISO 8601.
std::string isoTime(const std::string& stored);
// online or absent while the user is on the enterprise's presence channel, else offline.
std::string presenceStatus(ServiceContext& ctx, std::int64_t enterpriseId, const store::ChatPerson& person);
nlohmann::json chatMessageRecord(ServiceContext& ctx, const store::ChatMessage& message);
void writeChatMessage(http::JsonWriter& out, ServiceContext& ctx, const store::ChatMessage& message);
// A message as the conversation shows it: content with its media and audio, author, reply,
// forward, reactions and the system or webhook parts. A deleted message keeps its place and
// loses its content.
void writeFullMessage(http::JsonWriter& out, ServiceContext& ctx, const store::StoredMessage& message);
nlohmann::json fullMessageRecord(ServiceContext& ctx, const store::StoredMessage& message);
// An attachment as messages show it: id, uuid, url, name, type, size and an audio's duration.
nlohmann::json messageFileRecord(ServiceContext& ctx, const store::MessageFile& file);
// A scheduled message as its author's lists show it.
nlohmann::json scheduledMessageRecord(ServiceContext& ctx, const store::ScheduledMessage& message);
// Emoji → the people who reacted with it, in the order they did.
nlohmann::json reactionsRecord(const std::vector<store::MessageReaction>& reactions);
// A chat as the viewer's lists show it. Long lists write it as text; one chat is a document.
void writeChatSummary(http::JsonWriter& out, ServiceContext& ctx, const store::ChatEntry& entry);
nlohmann::json chatSummaryRecord(ServiceContext& ctx, const store::ChatEntry& entry);
// One participant of a chat with their role, as the chat detail lists them: a partner's person,
// seen from `viewerWorkspaceId` (by default the chat's enterprise), with their enterprise.
nlohmann::json chatParticipantRecord(ServiceContext& ctx, std::int64_t enterpriseId,
                                     const store::ChatParticipant& participant,
                                     std::optional<std::int64_t> viewerWorkspaceId = std::nullopt);
// The summary plus participants and settings.
nlohmann::json chatDetailRecord(ServiceContext& ctx, const store::ChatEntry& entry,
                                const std::vector<store::ChatParticipant>& participants);

// A notification as its owner's lists show it.
nlohmann::json notificationRecord(ServiceContext& ctx, const store::Notification& notification);

// A stored upload path ("profile-photos/x.png") as a URL the client can load.
std::string publicFileUrl(const ServiceConfig& config, const std::string& storedPath);

}  // namespace zibo::api
