/*
 * Serves the chat endpoints: the sidebar and directory lists, one chat's details, favourites and
 * listing, the sidebar order, direct chats and typing signals. A handler first identifies the
 * caller, then resolves either the enterprise the call works in or the single chat through
 * openChat, and only then changes a store or publishes an event. Both lists share listReply, which
 * gathers entries with visibleEntries and writes them as text. Sidebar order is kept per
 * enterprise and user in chatStyles, written by updateChatsStyle and moveItem and returned with
 * the sidebar list. registerChatEndpoints ties the handlers to their paths.
 */
#include "api/chats/ChatEndpoints.h"

#include "api/CurrentUser.h"
#include "api/chats/ChatRecords.h"
#include "api/chats/ChatAccess.h"
#include "api/chats/PartnerAccess.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/environments/EnvironmentAccess.h"
#include "http/ApiError.h"
#include "http/BearerAuth.h"
#include "http/Input.h"
#include "http/JsonWriter.h"

#include <algorithm>
#include <cmath>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

constexpr std::size_t kMaxStyleBytes = 512 * 1024;

// The enterprise a list call works in; the caller must belong to it.
MemberOf scopedMember(ServiceContext& ctx, const ApiRequest& request, std::int64_t userId) {
  return requireMember(ctx, userId, scopedEnterpriseId(ctx, request));
}

// True from either side of a connection: a guest's entry carries the viewer's origin, while a host
// member's entry names the origins of the guests.
bool crossesConnection(const store::ChatEntry& entry) {
  return entry.viewerOriginId.has_value() || !entry.guestOriginIds.empty();
}

// The chats the user sees working in the enterprise: its own, and those of partner enterprises
// in which it shares them as a guest. The directory leaves out direct chats whose partner is
// no longer shared; the sidebar keeps them, read-only.
std::vector<store::ChatEntry> visibleEntries(ServiceContext& ctx, const MemberOf& access, std::int64_t userId,
                                             bool listedOnly) {
  const auto workspace = access.enterprise.id;
  auto entries = ctx.chats.entriesOf(userId, workspace, reachesEveryEnvironment(access), listedOnly);
  // Each partner enterprise is queried on its own, with the caller's workspace as the origin, and
  // the results are appended after the enterprise's own chats.
  for (auto host : guestHosts(ctx, userId, workspace)) {
    auto guest = ctx.chats.guestEntriesOf(userId, host, workspace, listedOnly);
    entries.insert(entries.end(), std::make_move_iterator(guest.begin()), std::make_move_iterator(guest.end()));
  }
  // Has to run before the filter below, which reads the flag. In the sidebar list the flag travels
  // on with the entry.
  for (auto& entry : entries) entry.isBlocked = isBlockedForViewer(ctx, entry);
  if (!listedOnly) std::erase_if(entries, [](const store::ChatEntry& e) { return e.isBlocked; });
  return entries;
}

// A partner's person as the directory and the member pickers show them.
void writePartnerPerson(http::JsonWriter& out, ServiceContext& ctx, const PartnerPerson& partner) {
  const auto enterprise = ctx.enterprises.findById(partner.enterpriseId);
  // Rendered once because it is written under two keys. When the enterprise is not found, both
  // keys stay in the answer as null.
  const auto badge = enterprise ? enterpriseBadge(ctx.config, *enterprise).dump() : std::string("null");
  const auto photo = publicFileUrl(ctx.config, partner.person.profilePhotoPath);
  out.beginObject();
  out.key("id").value(partner.person.id);
  out.key("name").value(partner.person.name);
  out.key("email").value(partner.person.email);
  out.key("profile_photo_path").value(photo);
  out.key("profile_picture").value(photo);
  out.key("is_external").value(true);
  out.key("is_invitee").value(partner.isInvitee);
  out.key("origin_enterprise").raw(badge);
  out.key("external_with").raw(badge);
  out.endObject();
}

// The list answer, written as text: a user may have thousands of chats. Favourites come as
// one array and are not repeated in their kind's group; channels that cross a connection come
// as `connections`. The directory adds the partners' people the user may reach.
Reply listReply(ServiceContext& ctx, const MemberOf& access, std::int64_t userId, bool listedOnly) {
  auto entries = visibleEntries(ctx, access, userId, listedOnly);
  http::JsonWriter out;
  // Allows about 1 KiB per chat to avoid repeated regrowth: 3000 chats reserve 3,073,024 bytes.
  out.reserve(1024 + entries.size() * 1024);
  out.beginObject().key("data").beginObject();
  // Walks all entries once per group, so the order from visibleEntries is kept inside each array.
  // The conditions below must stay mutually exclusive, or a chat would appear twice.
  auto group = [&](const char* name, auto&& belongs) {
    out.key(name).beginArray();
    for (const auto& entry : entries)
      if (belongs(entry)) writeChatSummary(out, ctx, entry);
    out.endArray();
  };
  group("favorites", [](const store::ChatEntry& e) { return e.isFavorite; });
  // A channel lands here or in connections, never in both. With a partner's guest in it, a channel
  // goes to connections, and once marked as a favourite it is found only in favorites.
  group("channel", [](const store::ChatEntry& e) {
    return !e.isFavorite && e.chat.kind == "channel" && !crossesConnection(e);
  });
  group("environments", [](const store::ChatEntry& e) { return !e.isFavorite && e.chat.kind == "environment"; });
  // Not tested with crossesConnection: a direct chat with a partner's person stays among the
  // directs.
  group("directs", [](const store::ChatEntry& e) { return !e.isFavorite && e.chat.kind == "direct"; });
  group("connections", [](const store::ChatEntry& e) {
    return !e.isFavorite && e.chat.kind == "channel" && crossesConnection(e);
  });
  if (listedOnly) {
    // Sums over every entry of the answer, so unread messages in favourites and in blocked chats
    // count as well.
    std::int64_t unread = 0;
    for (const auto& entry : entries) unread += entry.unreadMessages;
    out.key("total_unread_messages").value(unread);
    out.key("chats_style").raw(ctx.chatStyles.find(access.enterprise.id, userId).dump());
  } else {
    out.key("external_people").beginArray();
    // Resolved for the enterprise the call works in, so the same user may see other people from
    // another workspace.
    for (const auto& partner : reachablePartners(ctx, userId, access.enterprise.id)) writePartnerPerson(out, ctx, partner);
    out.endArray();
  }
  out.endObject().endObject();
  Reply reply;
  reply.rawBody = out.take();
  return reply;
}

Reply listChats(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  return listReply(ctx, scopedMember(ctx, request, caller.user.id), caller.user.id, true);
}

Reply listDirectories(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  return listReply(ctx, scopedMember(ctx, request, caller.user.id), caller.user.id, false);
}

Reply readChat(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto open = openChat(ctx, request.idParam("chat_id"), caller.user.id);
  return {200, {{"data", chatDetailRecord(ctx, open.entry, ctx.chats.participants(open.entry.chat.id))}}};
}

Reply environmentChat(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // Comes first so that the caller's access to the environment is settled before a chat is created
  // for it.
  const auto environment = readableEnvironment(ctx, request, caller.user.id, request.idParam("environment_id")).environment;
  auto chat = ctx.chats.findOrCreateEnvironmentChat(
      {environment.enterpriseId, environment.id, environment.name, environment.photo, environment.color});
  // Whoever opens the environment's chat takes part in it from then on.
  ctx.chats.addParticipant(chat.id, caller.user.id, store::ChatRole::Member);
  // Opened after the participant was added, so the entry in the answer already shows the caller as
  // taking part.
  auto open = openChat(ctx, chat.id, caller.user.id);
  return {200, {{"data", chatDetailRecord(ctx, open.entry, ctx.chats.participants(chat.id))}}};
}

Reply toggleFavorite(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto open = openChat(ctx, request.idParam("chat_id"), caller.user.id);
  // A favourite belongs to a participant, so a caller who has not joined yet is joined first, and
  // the others in the chat get the usual member event.
  joinIfOpen(ctx, open, caller.user.id, originSocket(request));
  auto favorite = ctx.chats.toggleFavorite(open.entry.chat.id, caller.user.id);
  // An empty result is answered like an unknown chat; only a value tells the new state, true or
  // false.
  if (!favorite) throw chatNotFound();
  return {200, {{"message", *favorite ? "Conversa favoritada." : "Conversa desfavoritada."},
                {"data", {{"id", open.entry.chat.id}, {"is_favorite", *favorite}}}}};
}

Reply toggleList(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto open = openChat(ctx, request.idParam("chat_id"), caller.user.id);
  // Stays true for a caller who joins in this call. Toggling is left to participants, so the first
  // call on an open chat joins and answers "listed", and the next one flips the stored state.
  bool listed = true;
  if (open.entry.isParticipant) {
    auto toggled = ctx.chats.toggleListed(open.entry.chat.id, caller.user.id);
    if (!toggled) throw chatNotFound();
    listed = *toggled;
  } else {
    joinIfOpen(ctx, open, caller.user.id, originSocket(request));
  }
  return {200, {{"message", listed ? "Conversa listada." : "Conversa ocultada."},
                {"data", {{"id", open.entry.chat.id}, {"action", listed ? "listed" : "hidden"}, {"is_listed", listed}}}}};
}

// A `chats_style` object whose `sort`, when present, maps section ids to maps of chat id to
// a numeric position. Anything else is refused before anything is stored.
nlohmann::json validChatsStyle(const nlohmann::json& body) {
  auto it = body.is_object() ? body.find("chats_style") : body.end();
  if (!body.is_object() || it == body.end())
    throw ApiError::invalidField("chats_style", "O campo chats_style é obrigatório.");
  const auto& style = *it;
  if (!style.is_object()) throw ApiError::invalidField("chats_style", "O campo chats_style deve ser um objeto.");
  // A missing sort and a null one are both accepted; other keys of the style are stored without a
  // check of their content.
  if (auto sort = style.find("sort"); sort != style.end() && !sort->is_null()) {
    if (!sort->is_object()) throw ApiError::invalidField("chats_style.sort", "A ordenação deve ser um objeto.");
    for (const auto& [section, positions] : sort->items()) {
      if (!positions.is_object())
        throw ApiError::invalidField("chats_style.sort", "A ordenação da seção " + section + " deve ser um objeto.");
      // Fractions and negative numbers pass, so 1.5 is a valid position, while the string "1" is
      // refused.
      for (const auto& [chat, position] : positions.items())
        if (!position.is_number() || !std::isfinite(position.get<double>()))
          throw ApiError::invalidField("chats_style.sort", "As posições da ordenação devem ser números.");
    }
  }
  // Measures the whole object as serialized text, not just sort. Exactly 524,288 bytes still pass.
  if (style.dump().size() > kMaxStyleBytes)
    throw ApiError::invalidField("chats_style", "O campo chats_style é grande demais.");
  return style;
}

Reply updateChatsStyle(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // Checked before the enterprise is resolved, so a malformed body is answered with its field
  // error first.
  auto style = validChatsStyle(request.body);
  auto access = scopedMember(ctx, request, caller.user.id);
  ctx.chatStyles.save(access.enterprise.id, caller.user.id, style);
  return {200, {{"message", "Ordenação salva."}, {"data", {{"chats_style", style}}}}};
}

// Moves one chat to a position in a section's stored order, renumbering the section.
Reply moveItem(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto chatId = http::requireId(request.body, "chat_id");
  const auto section = http::requireString(request.body, "section", 64);
  // Only whole numbers from 0 up: 2 is accepted, 2.0 and -1 are not. There is no upper bound here
  // because the value is clamped further down.
  auto positionField = request.body.find("position");
  if (positionField == request.body.end() || !positionField->is_number_integer() || positionField->get<std::int64_t>() < 0)
    throw ApiError::invalidField("position", "O campo position deve ser um número inteiro não negativo.");
  auto open = openChat(ctx, chatId, caller.user.id);
  // The order belongs to the workspace in which the caller sees the chat. For a guest from
  // enterprise 8 in a chat hosted by 3, it is saved under 8, where their sidebar reads it.
  const auto enterpriseId = open.workspaceId;

  auto style = ctx.chatStyles.find(enterpriseId, caller.user.id);
  // Indexing a missing key creates a null, which is replaced here so that the section can be added
  // below it.
  if (!style["sort"].is_object()) style["sort"] = nlohmann::json::object();
  auto& positions = style["sort"][section];
  // Collects the section without the moved chat, which is put back at its new place. Entries
  // without a numeric position are dropped, and a section not stored yet gives an empty list.
  std::vector<std::pair<double, std::string>> order;
  if (positions.is_object())
    for (const auto& [id, position] : positions.items())
      if (id != std::to_string(chatId) && position.is_number()) order.emplace_back(position.get<double>(), id);
  // Stable, so chats with equal positions keep the order in which they were read.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Clamped to the end of the list: with two other chats in the section, position 99 becomes 2.
  const auto at = std::min<std::size_t>(static_cast<std::size_t>(positionField->get<std::int64_t>()), order.size());
  // The 0.0 is a filler, as positions are taken from the index from here on. Moving chat 4 to
  // position 1 in {7: 0, 9: 1, 4: 2} leaves 7 and 9, inserts 4 between them and stores {7: 0, 4:
  // 1, 9: 2}.
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), {0.0, std::to_string(chatId)});
  // Started afresh so that the renumbered section holds exactly the chats in order. The reference
  // points into style, so the save below includes it.
  positions = nlohmann::json::object();
  for (std::size_t i = 0; i < order.size(); ++i) positions[order[i].second] = i;

  ctx.chatStyles.save(enterpriseId, caller.user.id, style);
  return {200, {{"message", "Ordenação salva."}, {"data", {{"chats_style", style}}}}};
}

// The pair's direct chat where the partner rule puts it (an existing one first), made when missing.
store::DirectChat directWith(ServiceContext& ctx, std::int64_t callerId, std::int64_t workspaceId, std::int64_t otherId) {
  const auto places = directPlaces(ctx, callerId, workspaceId, otherId);
  if (places.empty()) throw ApiError::forbidden("Você não pode conversar com esta pessoa por aqui.");
  // Looks through all places before anything is created. If the pair's chat sits in the second
  // place, using the first one straight away would give them a second chat.
  for (const auto& place : places)
    if (auto existing = ctx.chats.findDirect(place.hostEnterpriseId, callerId, otherId)) return {*existing, false};
  // With no chat anywhere, the first place wins, so the order returned by directPlaces decides
  // which enterprise hosts the new one.
  const auto& place = places.front();
  return ctx.chats.findOrCreateDirect(place.hostEnterpriseId, callerId, otherId, place.callerOrigin, place.otherOrigin);
}

Reply createDirect(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto otherId = http::requireId(request.body, "user_id");
  auto access = scopedMember(ctx, request, caller.user.id);
  // Refused before directWith runs, so no chat with a single person is looked up or created.
  if (otherId == caller.user.id)
    throw ApiError::invalidField("user_id", "Não é possível abrir uma conversa consigo mesmo.");

  auto direct = directWith(ctx, caller.user.id, access.enterprise.id, otherId);
  // Asking for the chat again brings it back to the caller's sidebar.
  ctx.chats.setListed(direct.chat.id, caller.user.id, true);
  // Read back after the chat was listed again, so the record carries the caller's current view of
  // it, including the workspace that names the event channel below.
  auto mine = tryOpenChat(ctx, direct.chat.id, caller.user.id);
  if (!mine) throw chatNotFound();
  auto record = chatSummaryRecord(ctx, mine->entry);

  // Only a new chat is announced; finding an existing one changes nothing for the other person and
  // sends no event.
  if (direct.created) {
    const auto socket = originSocket(request);
    ctx.broadcaster.publish({enterpriseUserChannel(mine->workspaceId, caller.user.id)}, "chat.created",
                            {{"data", record}}, socket);
    // The summary is built again because it depends on the viewer: the other person may see the
    // chat from another workspace. If they cannot open it, the event is left out and the request
    // still succeeds. No socket is passed, as the origin socket belongs to the caller.
    if (auto theirs = tryOpenChat(ctx, direct.chat.id, otherId))
      ctx.broadcaster.publish({enterpriseUserChannel(theirs->workspaceId, otherId)}, "chat.created",
                              {{"data", chatSummaryRecord(ctx, theirs->entry)}});
  }
  return {direct.created ? 201u : 200u,
          {{"message", direct.created ? "Conversa criada." : "Conversa encontrada."}, {"data", record}}};
}

// Relays "is typing" to the chat's channel and to the other participants' sidebars.
Reply typing(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto open = openChat(ctx, request.idParam("chat_id"), caller.user.id);
  // Checked without joining first: a typing signal does not make anyone a participant, so a caller
  // who only views a public channel gets a 403.
  if (auto refusal = writeRefusal(ctx, open, caller.user.id)) throw ApiError::forbidden(*refusal);
  // Must be a JSON boolean; 1 or "true" is refused. A body that is not an object counts as a
  // missing field.
  auto flag = request.body.is_object() ? request.body.find("is_typing") : request.body.end();
  if (flag == request.body.end() || !flag->is_boolean())
    throw ApiError::invalidField("is_typing", "O campo is_typing deve ser verdadeiro ou falso.");
  const nlohmann::json data = {{"chat_id", open.entry.chat.id},
                               {"user_id", caller.user.id},
                               {"user_name", caller.user.name},
                               {"is_typing", flag->get<bool>()}};
  const auto socket = originSocket(request);
  std::vector<std::string> sidebars;
  // The caller's own seat is left out, so their other windows get no typing signal through the
  // sidebar.
  for (const auto& seat : ctx.chats.seats(open.entry.chat.id))
    if (seat.userId != caller.user.id) sidebars.push_back(sidebarChannel(open.entry.chat, seat));
  ctx.broadcaster.publish({chatChannelName(open.entry.chat)}, "chat.user.typing", data, socket);
  // Sidebar listeners receive the payload wrapped in "data", while the chat's channel gets the
  // same fields at the top level; clients of each depend on that shape.
  ctx.broadcaster.publish(sidebars, "chat.user.typing", {{"data", data}});
  return {200, {{"message", "ok"}}};
}

}  // namespace

// Being able to open a chat is not enough to listen to it: a public channel must be joined first,
// while an environment chat needs only access. The enterprise given must be the one hosting the
// chat, so a guest passes with the host's id and not with that of their own workspace.
bool mayListenToChat(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId, std::int64_t chatId) {
  auto open = tryOpenChat(ctx, chatId, userId);
  return open && open->entry.chat.enterpriseId == enterpriseId &&
         (open->entry.isParticipant || open->entry.chat.kind == "environment");
}

void registerChatEndpoints(http::Router& router, ServiceContext& ctx) {
  // Adapts a handler to the router's one-argument form. The endpoint is copied into the returned
  // lambda because bind ends with this function, while ctx is held by reference and must outlive
  // the router's use of the handlers.
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  // Fixed paths first: "/chats/{chat_id}" would otherwise take them.
  router.add(verb::get, "/chats", bind(listChats));
  router.add(verb::get, "/chats/directories", bind(listDirectories));
  router.add(verb::put, "/chats/chats-style", bind(updateChatsStyle));
  router.add(verb::post, "/chats/direct", bind(createDirect));
  router.add(verb::post, "/chats/move-item", bind(moveItem));
  router.add(verb::get, "/chats/{chat_id}", bind(readChat));
  router.add(verb::post, "/chats/{chat_id}/favorite", bind(toggleFavorite));
  router.add(verb::post, "/chats/{chat_id}/toggle-list", bind(toggleList));
  router.add(verb::post, "/chats/{chat_id}/typing", bind(typing));
  router.add(verb::get, "/environment/{environment_id}/chat", bind(environmentChat));
}

}  // namespace zibo::api
