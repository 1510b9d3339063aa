#pragma once
// The JSON shapes of chats and messages as the client reads them.
#include "api/Records.h"
#include "api/ServiceContext.h"
#include "http/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace zibo::api {

// The realtime channel of a chat: private-enterprise.{enterprise}.chat.{chat}.
std::string chatChannelName(const store::Chat& chat);
// online or absent while the user is on the enterprise's presence channel, else offline.
std::string presenceStatus(ServiceContext& ctx, std::int64_t enterpriseId, const store::ChatPerson& person);
nlohmann::json chatMessageRecord(ServiceContext& ctx, const store::ChatMessage& message);
void writeChatMessage(http::JsonWriter& out, ServiceContext& ctx, const store::ChatMessage& message);
// A message as the conversation shows it: content with its media and audio, author, reply,
// forward, reactions and the system or webhook parts. A deleted message keeps its place and
// loses its content.
void writeFullMessage(http::JsonWriter& out, ServiceContext& ctx, const store::StoredMessage& message);
nlohmann::json fullMessageRecord(ServiceContext& ctx, const store::StoredMessage& message);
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

}  // namespace zibo::api
