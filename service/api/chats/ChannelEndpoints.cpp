/*
 * Creates channels and manages their name, description, settings, members and roles. A handler
 * identifies the caller, opens the chat with the right the action needs, validates the input,
 * writes, and only then publishes to the realtime channels, so listeners hear of stored changes.
 * Some changes also leave a system line in the chat's history. Most events carry the originating
 * socket of the request. People from partner enterprises hold seats that record their own
 * enterprise, and that decides which sidebar hears about the chat.
 */
#include "api/chats/ChannelEndpoints.h"

#include "api/CurrentUser.h"
#include "api/chats/ChatRecords.h"
#include "api/StoredUpload.h"
#include "api/chats/ChatAccess.h"
#include "api/chats/ChatText.h"
#include "api/chats/MessageEvents.h"
#include "api/chats/PartnerAccess.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "security/Random.h"
#include "store/Transaction.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using store::ChatRole;
using verb = http::beast_http::verb;

namespace {

// Names and descriptions are limited in characters after cleaning, not in bytes, so accented
// letters do not use up the limit faster.
constexpr std::size_t kMaxNameCharacters = 30;
constexpr std::size_t kMaxDescriptionCharacters = 1000;
constexpr std::size_t kMaxImageBytes = 2 * 1024 * 1024;
// Counted before duplicates are dropped: a list of 201 entries is refused even if they all name
// the same person.
constexpr std::size_t kMaxMembersPerCall = 200;
// Texts are read whole, so that an overlong one is told its limit in characters.
constexpr std::size_t kMaxFieldBytes = 1024 * 1024;

// The light accents of the named palette: a channel created without a colour takes one.
constexpr std::array<const char*, 20> kAccents = {
    "#7c3aed", "#9333ea", "#2563eb", "#0284c7", "#0891b2", "#0d9488", "#16a34a", "#65a30d", "#ca8a04", "#d97706",
    "#ea580c", "#dc2626", "#db2777", "#c026d3", "#4f46e5", "#e11d48", "#475569", "#4b5563", "#52525b", "#57534e"};

// Cleans before judging: control characters go first, then the outer spaces, so a name made of
// nothing else counts as empty and is refused. A name of 30 characters passes and one of 31 does
// not.
std::string channelName(const nlohmann::json& body) {
  auto raw = http::optionalString(body, "name", kMaxFieldBytes).value_or("");
  auto name = trimmedText(withoutControlCharacters(raw, false));
  if (name.empty()) throw ApiError::invalidField("name", "Dê um nome ao canal.");
  if (characterCount(name) > kMaxNameCharacters)
    throw ApiError::invalidField("name", "O nome do canal pode ter no máximo 30 caracteres.");
  return name;
}

// A rename passes its own chat's id along, and creation leaves it at 0 because no chat exists yet.
void requireFreeName(ServiceContext& ctx, std::int64_t enterpriseId, const std::string& name, std::int64_t chatId = 0) {
  if (ctx.channels.nameTaken(enterpriseId, name, chatId))
    throw ApiError::invalidField("name", "Já existe um canal com este nome.");
}

// A missing value takes the fallback, which is "public" for a new channel and the current
// visibility for a settings change. A value that is present but wrong is refused, not replaced.
std::string visibilityOf(const nlohmann::json& body, const std::string& fallback) {
  auto value = http::optionalString(body, "visibility", 16);
  if (!value) return fallback;
  if (*value != "public" && *value != "private")
    throw ApiError::invalidField("visibility", "A visibilidade deve ser public ou private.");
  return *value;
}

std::string colorOf(const nlohmann::json& body) {
  auto value = http::optionalString(body, "color", 16);
  // An empty text counts as no choice, like a missing field, and draws a random accent.
  if (!value || value->empty()) return kAccents[security::randomBelow(kAccents.size())];
  // Accepts a '#' and six hex digits, such as "#7c3aed"; the short form "#abc" has 4 characters
  // and fails. The lambda takes `unsigned char` because `std::isxdigit` is undefined for negative
  // values.
  const bool hex = value->size() == 7 && (*value)[0] == '#' &&
                   std::all_of(value->begin() + 1, value->end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
  if (!hex) throw ApiError::invalidField("color", "A cor deve estar no formato #rrggbb.");
  return *value;
}

// User ids from a JSON array or repeated form fields, each once.
std::vector<std::int64_t> userIdsOf(const nlohmann::json& body, const std::string& field, bool required) {
  // A body that is not an object is treated as one that lacks the field.
  auto it = body.is_object() ? body.find(field) : body.end();
  if (it == body.end() || it->is_null()) {
    if (required) throw ApiError::invalidField(field, "Escolha ao menos uma pessoa.");
    return {};
  }
  if (!it->is_array()) throw ApiError::invalidField(field, "O campo " + field + " deve ser uma lista.");
  if (it->size() > kMaxMembersPerCall)
    throw ApiError::invalidField(field, "Adicione no máximo " + std::to_string(kMaxMembersPerCall) + " pessoas por vez.");
  std::vector<std::int64_t> ids;
  for (const auto& value : *it) {
    auto id = http::idFromJson(value);
    if (!id) throw ApiError::invalidField(field, "A lista " + field + " tem um identificador inválido.");
    // Keeps the order in which the ids were sent, so [5, 9, 5] becomes [5, 9]. The linear search
    // is cheap at 200 entries or fewer.
    if (std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
  }
  // Catches an empty array, which passed the check for a missing field above.
  if (required && ids.empty()) throw ApiError::invalidField(field, "Escolha ao menos uma pessoa.");
  return ids;
}

// Everyone listed must belong to the channel's enterprise or be its guest from a partner
// (PartnerAccess.h); each comes with a guest's own enterprise, as their seat will record it.
std::vector<store::ChatSeat> requireSeats(ServiceContext& ctx, std::int64_t enterpriseId,
                                          const std::vector<std::int64_t>& ids, const std::string& field) {
  std::vector<store::ChatSeat> seats;
  // One person without standing refuses the whole list, and since this runs before anything is
  // written, nobody from it is added. A member's seat carries no origin, while a guest's carries
  // the enterprise they come from.
  for (auto id : ids) {
    const auto standing = standingIn(ctx, enterpriseId, id);
    if (standing.kind == Standing::None)
      throw ApiError::invalidField(field, "Só é possível adicionar pessoas da empresa ou compartilhadas com ela.");
    seats.push_back({id, standing.kind == Standing::Guest ? std::optional(standing.workspaceId) : std::nullopt});
  }
  return seats;
}

// Narrows an opened chat to a channel, refusing other kinds. The chat is returned as a copy, which
// callers then use as its state before their change.
store::Chat requireChannel(const OpenChat& open) {
  if (open.entry.chat.kind != "channel") throw ApiError::invalidField("chat_id", "Esta conversa não é um canal.");
  return open.entry.chat;
}

// Tells every participant's sidebar what changed in a chat's name or description; a guest's
// sidebar hears it as a chat of their own enterprise's pages.
void announceChatUpdated(ServiceContext& ctx, const store::Chat& chat, const std::string& socket) {
  // The payload names the enterprise, so one event cannot serve everybody. In a chat of enterprise
  // 1 with two seats of its own and one guest from enterprise 7, two events go out: one with
  // `enterprise_id` 1 to two sidebars, one with 7 to the guest's.
  std::map<std::int64_t, std::vector<std::string>> sidebarsByWorkspace;
  for (const auto& seat : ctx.chats.seats(chat.id))
    sidebarsByWorkspace[seat.originEnterpriseId.value_or(chat.enterpriseId)].push_back(sidebarChannel(chat, seat));
  for (const auto& [workspace, sidebars] : sidebarsByWorkspace)
    ctx.broadcaster.publish(sidebars, "chat.updated",
                            {{"data",
                              {{"id", chat.id},
                               {"enterprise_id", workspace},
                               {"name", chat.name},
                               {"description", chat.description ? nlohmann::json(*chat.description) : nlohmann::json(nullptr)}}}},
                            socket);
}

// A line in the channel's history, stored and announced like any message.
void postSystemLine(ServiceContext& ctx, const store::Chat& chat, std::int64_t actorId, nlohmann::json system) {
  // The person who acted is stored as the author, and `system` holds what happened for the client
  // to word. Call this after the change itself is stored, so that the history does not mention
  // something that failed.
  store::NewMessage line;
  line.chatId = chat.id;
  line.authorId = actorId;
  line.kind = "system";
  line.system = std::move(system);
  announceNewMessage(ctx, chat, ctx.chatMessages.add(line).message);
}

// The name is kept beside the id, so the line holds the name the person had at that moment.
nlohmann::json personTarget(const store::ChatPerson& person) { return {{"id", person.id}, {"name", person.name}}; }

// The chat's summary as this participant sees it in their sidebar, with the notice that they were added.
void announceMembershipAdded(ServiceContext& ctx, const store::Chat& chat, std::int64_t userId) {
  // Opens the chat as the added person, not as the caller, because the summary and the workspace
  // depend on who looks. The seat must already be stored. If the chat does not open for them, the
  // notice is skipped without an error, as the addition itself has succeeded.
  auto open = tryOpenChat(ctx, chat.id, userId);
  if (!open) return;
  ctx.broadcaster.publish({enterpriseUserChannel(open->workspaceId, userId)}, "chat.membership.added",
                          {{"data", chatSummaryRecord(ctx, open->entry)}});
}

// Creates a channel with its members and optional picture. Everything that can be refused is
// checked before the image is stored, and the database writes follow in one transaction.
boost::asio::awaitable<Reply> createChannel(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto access = requireMember(ctx, caller.user.id, scopedEnterpriseId(ctx, request));
  const auto enterpriseId = access.enterprise.id;
  const auto name = channelName(request.body);
  const auto visibility = visibilityOf(request.body, "public");
  const auto color = colorOf(request.body);
  // Members are invited into private channels; anyone may join a public one.
  auto members = userIdsOf(request.body, "members", false);
  // The list was parsed above all the same, so a malformed one is refused for a public channel
  // too.
  if (visibility == "public") members.clear();
  // The creator must neither be seated again as a plain member nor be told that someone added
  // them.
  std::erase(members, caller.user.id);
  const auto seats = requireSeats(ctx, enterpriseId, members, "members");
  // Checked before the upload, so that a name already taken does not cost a file write.
  requireFreeName(ctx, enterpriseId, name);

  std::string photo;
  if (const auto* image = request.file("image")) {
    if (image->size > kMaxImageBytes) throw ApiError::invalidField("image", "A imagem deve ter no máximo 2 MB.");
    // The type is judged from the start of the file's content, and the extension it yields is the
    // one used for storing.
    auto extension = store::imageExtension(image->head);
    if (!extension) throw ApiError::invalidField("image", "Envie uma imagem PNG, JPEG, GIF ou WebP.");
    auto stored = co_await storeUpload(ctx, "channel-photos", *extension, image->bytes());
    photo = std::move(stored);
  }

  store::Chat chat;
  try {
    // The channel, its seats and its picture are committed together, so no half-filled channel
    // becomes visible.
    store::Transaction transaction(ctx.db);
    // Another channel may have taken the name while the image was being stored.
    if (!photo.empty()) requireFreeName(ctx, enterpriseId, name);
    chat = ctx.chats.createChannel({enterpriseId, name, std::nullopt, visibility, color, caller.user.id});
    for (const auto& seat : seats) ctx.chats.addParticipant(chat.id, seat.userId, ChatRole::Member, seat.originEnterpriseId);
    if (!photo.empty()) ctx.channels.setPhoto(chat.id, photo);
    transaction.commit();
  } catch (...) {
    // The transaction does not cover the uploads folder. Without this removal, a failed creation
    // would leave a picture that no channel refers to.
    if (!photo.empty()) ctx.uploads.remove(photo);
    throw;
  }

  // Read back as the creator sees it, so the event and the answer share one record built from
  // stored data.
  auto mine = ctx.chats.entryOf(chat.id, caller.user.id, reachesEveryEnvironment(access));
  if (!mine) throw chatNotFound();
  auto record = chatSummaryRecord(ctx, *mine);
  // The creator's sidebar gets `chat.created`, while the people added get `chat.membership.added`
  // with a summary of their own.
  ctx.broadcaster.publish({enterpriseUserChannel(enterpriseId, caller.user.id)}, "chat.created", {{"data", record}},
                          originSocket(request));
  for (auto id : members) announceMembershipAdded(ctx, mine->chat, id);
  co_return Reply{201, {{"message", "Canal criado."}, {"data", record}}};
}

// Changes the name, the description or both. Only a value that differs from the stored one is
// written and announced, so sending the same text again succeeds without an event or a history
// line.
Reply updateChat(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto managed = requireChannelManager(ctx, request.idParam("chat_id"), caller.user.id);
  auto chat = managed.open.entry.chat;
  // Presence is what counts here, not the value: a `description` sent as null is a request to
  // clear it.
  const bool renames = request.body.contains("name");
  const bool describes = request.body.contains("description");
  if (!renames && !describes) throw ApiError::invalidField("name", "Envie o nome ou a descrição.");
  if (chat.kind == "direct") throw ApiError::invalidField("chat_id", "Conversas diretas não têm nome nem descrição.");

  std::optional<std::string> newName;
  if (renames) {
    if (chat.kind != "channel")
      throw ApiError::invalidField("name", "O nome de um chat de ambiente é o nome do ambiente.");
    auto name = channelName(request.body);
    // An unchanged name skips the lookup and stays out of `newName`, which later steps read as
    // "was renamed".
    if (name != chat.name) {
      requireFreeName(ctx, chat.enterpriseId, name, chat.id);
      newName = name;
    }
  }
  // Two levels with different meanings: the outer one empty means leave the description alone, the
  // inner one empty means clear it. Over a stored "Vendas", a blank text gives a set outer value
  // with nothing inside, while sending "Vendas" again leaves the outer one empty.
  std::optional<std::optional<std::string>> newDescription;
  if (describes) {
    auto raw = http::optionalString(request.body, "description", kMaxFieldBytes);
    std::optional<std::string> description;
    if (raw) {
      auto text = trimmedText(withoutControlCharacters(*raw, true));
      if (characterCount(text) > kMaxDescriptionCharacters)
        throw ApiError::invalidField("description", "A descrição pode ter no máximo 1000 caracteres.");
      if (!text.empty()) description = text;
    }
    if (description != chat.description) newDescription = description;
  }

  {
    // Name and description change together or not at all. With nothing to change, the transaction
    // commits empty.
    store::Transaction transaction(ctx.db);
    if (newName) ctx.channels.rename(chat.id, *newName);
    if (newDescription) ctx.channels.describe(chat.id, *newDescription);
    transaction.commit();
  }
  // `chat` still holds the old values, so the chat is opened again for the event and the answer to
  // show the new ones.
  auto open = openChat(ctx, chat.id, caller.user.id);
  if (newName || newDescription) {
    announceChatUpdated(ctx, open.entry.chat, originSocket(request));
    if (newName) postSystemLine(ctx, chat, caller.user.id, {{"kind", "chat_renamed"}, {"new_value", *newName}});
    if (newDescription) postSystemLine(ctx, chat, caller.user.id, {{"kind", "chat_description_updated"}});
  }
  return {200, {{"message", newName ? "Nome atualizado." : "Canal atualizado."},
                {"data", chatDetailRecord(ctx, open.entry, ctx.chats.participants(chat.id))}}};
}

nlohmann::json settingsOf(const store::Chat& chat) {
  return {{"only_admins_can_post", chat.onlyAdminsCanPost}, {"visibility", chat.visibility}};
}

// Changes who may post, the visibility or both. At least one of the fields must be present, and
// the one left out keeps its current value.
Reply updateSettings(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto managed = requireChannelManager(ctx, request.idParam("chat_id"), caller.user.id);
  auto chat = requireChannel(managed.open);
  const bool postingChange = request.body.contains("only_admins_can_post");
  const bool visibilityChange = request.body.contains("visibility");
  if (!postingChange && !visibilityChange)
    throw ApiError::invalidField("visibility", "Envie only_admins_can_post ou visibility.");
  const auto onlyAdmins = http::optionalFlag(request.body, "only_admins_can_post", chat.onlyAdminsCanPost);
  const auto visibility = visibilityOf(request.body, chat.visibility);

  {
    store::Transaction transaction(ctx.db);
    if (onlyAdmins != chat.onlyAdminsCanPost) ctx.channels.setOnlyAdminsCanPost(chat.id, onlyAdmins);
    if (visibility != chat.visibility) ctx.channels.setVisibility(chat.id, visibility);
    transaction.commit();
  }
  // The stored settings are read again for the event and the answer, while `chat` keeps the
  // earlier values that the comparisons below need.
  auto updated = *ctx.chats.findById(chat.id);
  const auto settings = settingsOf(updated);
  if (onlyAdmins != chat.onlyAdminsCanPost || visibility != chat.visibility)
    ctx.broadcaster.publish({chatChannelName(updated)}, "chat.settings.updated", {{"chat_id", chat.id}, {"settings", settings}},
                            originSocket(request));
  // Only a change of visibility leaves a line in the history; a change of who may post is
  // announced by the event alone.
  if (visibility != chat.visibility)
    postSystemLine(ctx, updated, caller.user.id, {{"kind", "chat_visibility_updated"}, {"new_value", visibility}});
  return {200, {{"message", "Configurações salvas."}, {"data", {{"settings", settings}}}}};
}

// The result points into the vector passed in, so it is valid only while that vector lives
// unchanged. Null means the user has no seat in it.
const store::ChatParticipant* findParticipant(const std::vector<store::ChatParticipant>& participants, std::int64_t userId) {
  auto it = std::find_if(participants.begin(), participants.end(),
                         [&](const store::ChatParticipant& p) { return p.user.id == userId; });
  return it == participants.end() ? nullptr : &*it;
}

// Adds people to a channel. This goes through `requireMemberAdder`, a check of its own, where the
// other changes to a channel ask for `requireChannelManager`.
Reply addMembers(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto managed = requireMemberAdder(ctx, request.idParam("chat_id"), caller.user.id);
  auto chat = requireChannel(managed.open);
  auto ids = userIdsOf(request.body, "user_ids", true);
  const auto seats = requireSeats(ctx, chat.enterpriseId, ids, "user_ids");

  std::vector<std::int64_t> added;
  {
    store::Transaction transaction(ctx.db);
    // `addParticipant` tells whether the seat is new, so people already in the channel are passed
    // over without an error. With ids 5 and 9 where 5 is seated, `added` holds only 9, and the
    // events, the history and the count speak of one person.
    for (const auto& seat : seats)
      if (ctx.chats.addParticipant(chat.id, seat.userId, ChatRole::Member, seat.originEnterpriseId))
        added.push_back(seat.userId);
    transaction.commit();
  }
  // Read after the commit, so that the newcomers are found in the list below.
  const auto participants = ctx.chats.participants(chat.id);
  nlohmann::json all = nlohmann::json::array();
  for (const auto& participant : participants) all.push_back(chatParticipantRecord(ctx, chat.enterpriseId, participant));

  if (!added.empty()) {
    nlohmann::json newcomers = nlohmann::json::array();
    for (auto id : added)
      if (const auto* participant = findParticipant(participants, id))
        newcomers.push_back(chatParticipantRecord(ctx, chat.enterpriseId, *participant));
    ctx.broadcaster.publish({chatChannelName(chat)}, "chat.member.added", {{"chat_id", chat.id}, {"participants", newcomers}},
                            originSocket(request));
    // Everyone new gets a notice in their own sidebar and a line of their own in the history,
    // though the chat itself heard of them in one event.
    for (auto id : added) {
      announceMembershipAdded(ctx, chat, id);
      if (const auto* participant = findParticipant(participants, id))
        postSystemLine(ctx, chat, caller.user.id, {{"kind", "member_added"}, {"target", personTarget(participant->user)}});
    }
  }
  const auto count = added.size();
  const auto message = count == 0   ? std::string("Essas pessoas já estão no canal.")
                       : count == 1 ? std::string("Membro adicionado.")
                                    : std::to_string(count) + " membros adicionados.";
  return {200, {{"message", message},
                {"data", {{"participants", all}, {"added", added}}}}};
}

// The member hears they are out (where they saw the chat from); their sockets leave the
// channel's conversation.
void announceRemoval(ServiceContext& ctx, const store::Chat& chat, const store::ChatSeat& seat, const char* reason,
                     const std::string& socket) {
  // Call this after the seat is deleted. The chat and the person's sidebar are told first, and the
  // recheck comes last: it would find the right still standing if the seat were there, and running
  // it earlier could take the person's sockets off the chat before the event reaches them.
  const auto userId = seat.userId;
  ctx.broadcaster.publish({chatChannelName(chat)}, "chat.member.removed", {{"chat_id", chat.id}, {"user_id", userId}},
                          socket);
  ctx.broadcaster.publish({sidebarChannel(chat, seat)}, "chat.membership.removed",
                          {{"data", {{"chat_id", chat.id}, {"reason", reason}}}}, socket);
  ctx.broadcaster.recheckAccess(userId);
}

// Serves two actions, told apart by whose id is in the path: one's own id means leaving, another's
// means removing that person, which takes a manager. The owner can do neither to themselves nor
// have it done to them.
Reply removeMember(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto chatId = request.idParam("chat_id");
  const auto userId = request.idParam("user_id");
  const auto socket = originSocket(request);

  if (userId == caller.user.id) {
    // Leaving: any participant but the owner, who keeps the channel.
    auto open = openChat(ctx, chatId, caller.user.id);
    auto chat = requireChannel(open);
    // Being able to open the channel does not prove a seat in it, so the role is looked up and its
    // absence refused.
    auto role = ctx.chats.roleOf(chat.id, caller.user.id);
    if (!role) throw ApiError::invalidField("user_id", "Você não participa deste canal.");
    if (*role == ChatRole::Owner) throw ApiError::forbidden("O dono do canal não pode sair dele.");
    ctx.channels.removeParticipant(chat.id, caller.user.id);
    // Rebuilds the seat from the chat as it was opened before the removal, so a guest's notice
    // goes to the sidebar of their own enterprise.
    const std::optional<std::int64_t> origin = open.isGuest ? std::optional(open.workspaceId) : std::nullopt;
    announceRemoval(ctx, chat, {caller.user.id, origin}, "left", socket);
    return {200, {{"message", "Você saiu do canal."}}};
  }

  auto managed = requireChannelManager(ctx, chatId, caller.user.id);
  auto chat = requireChannel(managed.open);
  const auto participants = ctx.chats.participants(chat.id);
  const auto* target = findParticipant(participants, userId);
  if (!target) throw ApiError::notFound("Esta pessoa não participa do canal.");
  if (target->role == ChatRole::Owner) throw ApiError::forbidden("O dono do canal não pode ser removido.");
  // The list was read before the removal, so the person's name and origin are still at hand for
  // the notices and the answer.
  const auto removed = target->user;
  const store::ChatSeat seat{userId, target->originEnterpriseId};
  ctx.channels.removeParticipant(chat.id, userId);
  announceRemoval(ctx, chat, seat, "removed", socket);
  postSystemLine(ctx, chat, caller.user.id, {{"kind", "member_removed"}, {"target", personTarget(removed)}});
  return {200, {{"message", removed.name + " removido."}}};
}

// Switches a participant between admin and member. The owner's role is fixed in both directions:
// nobody is made owner here, and the owner cannot be given another role.
Reply updateMemberRole(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto managed = requireChannelManager(ctx, request.idParam("chat_id"), caller.user.id);
  auto chat = requireChannel(managed.open);
  const auto userId = request.idParam("user_id");
  // A missing role becomes an empty text, which the check for admin or member then refuses.
  const auto roleName = http::optionalString(request.body, "role", 16).value_or("");
  if (roleName == "owner") throw ApiError::invalidField("role", "Não é possível tornar alguém dono do canal.");
  if (roleName != "admin" && roleName != "member") throw ApiError::invalidField("role", "O cargo deve ser admin ou member.");
  const auto role = roleName == "admin" ? ChatRole::Admin : ChatRole::Member;

  auto participants = ctx.chats.participants(chat.id);
  const auto* target = findParticipant(participants, userId);
  if (!target) throw ApiError::notFound("Esta pessoa não participa do canal.");
  if (target->role == ChatRole::Owner) throw ApiError::forbidden("O cargo do dono do canal não pode ser alterado.");
  // A guest never manages the channel, so a guest admin would be a title without rights.
  if (role == ChatRole::Admin && standingIn(ctx, chat.enterpriseId, userId).kind != Standing::Member)
    throw ApiError::invalidField("role", "Pessoas de empresas parceiras não podem ser admins do canal.");
  // Asking for the role the person already has writes nothing and publishes nothing, yet it gets
  // the same successful answer.
  if (target->role != role) {
    ctx.channels.setRole(chat.id, userId, role);
    ctx.broadcaster.publish({chatChannelName(chat)}, "chat.member.role.updated",
                            {{"chat_id", chat.id}, {"user_id", userId}, {"role", roleName}}, originSocket(request));
  }
  // Only the role differs from the list read above, so a copy is patched instead of reading the
  // participants again.
  auto updated = *target;
  updated.role = role;
  return {200, {{"message", role == ChatRole::Admin ? "Promovido a admin." : "Rebaixado a membro."},
                {"data", {{"participant", chatParticipantRecord(ctx, chat.enterpriseId, updated)}}}}};
}

}  // namespace

void registerChannelEndpoints(http::Router& router, ServiceContext& ctx) {
  // Turns a plain endpoint function into a route handler, keeping the function pointer by value
  // and the context by reference. `createChannel` returns an awaitable, which does not fit this
  // pointer type, so it is registered through `addAsync` with its own lambda.
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  router.addAsync(verb::post, "/chats/channels", [&ctx](ApiRequest& r) { return createChannel(ctx, r); });
  router.add(verb::patch, "/chats/{chat_id}", bind(updateChat));
  router.add(verb::patch, "/chats/{chat_id}/settings", bind(updateSettings));
  router.add(verb::post, "/chats/{chat_id}/members", bind(addMembers));
  router.add(verb::delete_, "/chats/{chat_id}/members/{user_id}", bind(removeMember));
  router.add(verb::patch, "/chats/{chat_id}/members/{user_id}/role", bind(updateMemberRole));
}

}  // namespace zibo::api
