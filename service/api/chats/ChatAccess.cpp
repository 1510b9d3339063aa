/*
 * Decides who may open, write in and manage a chat, and turns refusals into API errors.
 * tryOpenChat is the base: it resolves the chat from the viewer's side, as a member or as a guest,
 * and openChat and the manager checks build on the OpenChat it returns. Writing goes through
 * requireWriter, which joins first and then asks writeRefusal. Lasting state sits in the stores of
 * ServiceContext; an OpenChat is a snapshot, of which joinIfOpen updates just the participant
 * flag.
 */
#include "api/chats/ChatAccess.h"

#include "api/chats/ChatRecords.h"
#include "api/chats/PartnerAccess.h"

#include <algorithm>

namespace zibo::api {

using http::ApiError;

ApiError chatNotFound() { return ApiError::notFound("Conversa não encontrada."); }

std::optional<MemberOf> memberOf(ServiceContext& ctx, std::int64_t enterpriseId, std::int64_t userId) {
  auto enterprise = ctx.enterprises.findById(enterpriseId);
  if (!enterprise) return std::nullopt;
  auto membership = ctx.enterprises.membership(enterpriseId, userId);
  if (!membership) return std::nullopt;
  return MemberOf{std::move(*enterprise), std::move(*membership)};
}

std::optional<OpenChat> tryOpenChat(ServiceContext& ctx, std::int64_t chatId, std::int64_t userId) {
  auto chat = ctx.chats.findById(chatId);
  if (!chat) return std::nullopt;
  // A member of the hosting enterprise is settled in this branch: a missing entry ends in nothing,
  // and the guest rules below are not tried.
  if (auto access = memberOf(ctx, chat->enterpriseId, userId)) {
    auto entry = ctx.chats.entryOf(chatId, userId, reachesEveryEnvironment(*access));
    if (!entry) return std::nullopt;
    entry->isBlocked = isBlockedForViewer(ctx, *entry);
    return OpenChat{std::move(*entry), std::move(*access), false, chat->enterpriseId};
  }
  auto entry = ctx.chats.entryOf(chatId, userId, false);
  if (!entry || !entry->isParticipant || !entry->viewerOriginId || chat->kind == "environment") return std::nullopt;
  // Taking part is not enough for a guest. The share is checked at each opening, so a guest whose
  // share has ended gets nothing even while still listed as a participant.
  if (!sharesWith(ctx, *entry->viewerOriginId, chat->enterpriseId, userId)) return std::nullopt;
  auto host = ctx.enterprises.findById(chat->enterpriseId);
  if (!host) return std::nullopt;
  // Copied out because entry is moved from in the return below.
  const auto workspace = *entry->viewerOriginId;
  store::Membership plain{host->id, userId, store::Role::Member, "", false};
  return OpenChat{std::move(*entry), MemberOf{std::move(*host), std::move(plain)}, true, workspace};
}

OpenChat openChat(ServiceContext& ctx, std::int64_t chatId, std::int64_t userId) {
  auto open = tryOpenChat(ctx, chatId, userId);
  if (!open) throw chatNotFound();
  return std::move(*open);
}

ManagedChannel requireChannelManager(ServiceContext& ctx, std::int64_t chatId, std::int64_t userId) {
  auto open = openChat(ctx, chatId, userId);
  if (open.isGuest) throw ApiError::forbidden("Pessoas de empresas parceiras não gerenciam os canais desta empresa.");
  auto role = ctx.chats.roleOf(chatId, userId);
  // Without a role in the chat this is false, so an owner or manager of the enterprise passes on
  // the enterprise role alone and ManagedChannel.role stays empty.
  const bool chatAdmin = role && *role != store::ChatRole::Member;
  if (!chatAdmin && !open.access.isAdmin())
    throw ApiError::forbidden("Apenas o dono e os admins do canal podem fazer isso.");
  return {std::move(open), role};
}

ManagedChannel requireMemberAdder(ServiceContext& ctx, std::int64_t chatId, std::int64_t userId) {
  auto open = openChat(ctx, chatId, userId);
  const auto& chat = open.entry.chat;
  if (!open.isGuest && open.entry.isParticipant && chat.kind == "channel" && chat.visibility == "public")
    return {std::move(open), ctx.chats.roleOf(chatId, userId)};
  // Private channels, guests and members who have not joined land here; the chat is opened again
  // and the stricter check words the refusal.
  return requireChannelManager(ctx, chatId, userId);
}

std::string originSocket(const http::ApiRequest& request) {
  auto socket = request.header("X-Socket-Id");
  if (socket.empty() && request.body.is_object())
    if (auto it = request.body.find("socket_id"); it != request.body.end() && it->is_string()) socket = *it;
  // An id over 40 characters counts as none: the change still goes through, just without an origin
  // socket.
  return socket.size() <= 40 ? socket : std::string();
}

// Needs an OpenChat from openChat or tryOpenChat. Guests already have isParticipant set there, so
// the code past the first line runs for members of the enterprise only, which is why is_external
// is fixed to false.
void joinIfOpen(ServiceContext& ctx, OpenChat& open, std::int64_t userId, const std::string& socket) {
  if (open.entry.isParticipant) return;
  if (!ctx.chats.addParticipant(open.entry.chat.id, userId, store::ChatRole::Member)) return;
  open.entry.isParticipant = true;
  auto participants = ctx.chats.participants(open.entry.chat.id);
  auto joined = std::find_if(participants.begin(), participants.end(),
                             [&](const store::ChatParticipant& p) { return p.user.id == userId; });
  // The membership stands even when the new participant is not found in the list; only the event
  // is skipped.
  if (joined == participants.end()) return;
  auto user = nlohmann::json{{"id", joined->user.id}, {"name", joined->user.name}, {"email", joined->user.email}};
  ctx.broadcaster.publish({chatChannelName(open.entry.chat)}, "chat.member.added",
                          {{"chat_id", open.entry.chat.id},
                           {"participant", {{"user", user}, {"role", "member"}, {"is_external", false}}}},
                          socket);
}

std::optional<std::string> writeRefusal(ServiceContext& ctx, const OpenChat& open, std::int64_t userId) {
  // Read from the store rather than from open.entry, so a join made a moment ago, or one that
  // failed, is seen.
  auto role = ctx.chats.roleOf(open.entry.chat.id, userId);
  if (!role) return "Você não participa desta conversa.";
  if (open.entry.isBlocked)
    return "Esta conversa está bloqueada. A conexão foi encerrada e não é mais possível enviar mensagens.";
  // The role in the channel counts, not the one in the enterprise: an enterprise owner who is a
  // plain member of the channel is refused too.
  if (open.entry.chat.onlyAdminsCanPost && *role == store::ChatRole::Member)
    return "Apenas admins podem enviar mensagens neste canal";
  return std::nullopt;
}

void requireWriter(ServiceContext& ctx, OpenChat& open, std::int64_t userId, const std::string& socket) {
  // Must come before the check, since writeRefusal turns away anyone without a role in the chat.
  joinIfOpen(ctx, open, userId, socket);
  if (auto refusal = writeRefusal(ctx, open, userId)) throw ApiError::forbidden(*refusal);
}

}  // namespace zibo::api
