/*
 * Serves the life of a link between two enterprises, from invitation to shared members to its end.
 * A handler takes the caller from requireUser, lets a helper load the record and check the
 * caller's right to it, changes the store, and then tells the enterprises concerned. Invitations
 * are sent and cancelled by the sender's admins but answered by the person whose e-mail they name;
 * shared members belong to the side that shared them. Where access is withdrawn, the stored share
 * goes first, then the guest's access, then the announcement goes out.
 */
#include "api/enterprises/ConnectionEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/chats/PartnerAccess.h"
#include "api/enterprises/Connections.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/enterprises/InvitationMail.h"
#include "api/enterprises/Invitations.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "store/Clock.h"
#include "store/Transaction.h"

#include <set>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

constexpr std::size_t kMaxSharedPerRequest = 200;
const char* kAlreadyPending = "Já existe um convite pendente para este email";

// The enterprise the page acts for (its path's enterprise), which the caller manages.
MemberOf actingAdmin(ServiceContext& ctx, const ApiRequest& request, std::int64_t callerId) {
  // The enterprise id comes from the request itself and proves nothing, so the caller's role in
  // that enterprise is checked before anything uses it.
  return requireAdmin(ctx, callerId, scopedEnterpriseId(ctx, request));
}

// A connection of the enterprise the caller manages.
std::pair<store::Connection, MemberOf> managedConnection(ServiceContext& ctx, const ApiRequest& request,
                                                         std::int64_t callerId) {
  // The admin check comes first because the connection is then tested against the enterprise it
  // returns.
  auto admin = actingAdmin(ctx, request, callerId);
  auto connection = ctx.connections.findConnection(request.param("uuid"));
  // A connection that does not exist, one between other enterprises and one whose partner is not
  // found all give the same 404, so an admin cannot learn of connections that are not theirs.
  if (!connection || !connection->involves(admin.enterprise.id) ||
      !ctx.enterprises.findById(connection->partnerOf(admin.enterprise.id)))
    throw ApiError::notFound("Conexão não encontrada.");
  return {*connection, admin};
}

// An invitation addressed to the caller that can still be answered.
store::ConnectionInvite receivedInvite(ServiceContext& ctx, const ApiRequest& request, const store::User& user) {
  auto invite = ctx.connections.findInvite(request.param("uuid"));
  // An unknown uuid, someone else's address, an invitation past use and a missing sender give one
  // answer, so holding a uuid tells a stranger nothing.
  if (!invite || !sameEmail(invite->email, user.email) || !invite->isUsable(store::nowEpochSeconds()) ||
      !ctx.enterprises.findById(invite->senderEnterpriseId))
    throw ApiError::notFound("Convite inválido ou expirado.");
  // Matching the address is not enough: without confirmation, an account registered under somebody
  // else's e-mail could answer for them. The test comes after the match, so only the addressee
  // sees this message.
  if (!user.emailVerifiedAt) throw ApiError::forbidden("Confirme seu e-mail antes de responder a este convite.");
  return *invite;
}

// Lists the connections as seen from the caller's enterprise, whose id goes into each record
// because a connection has two sides.
Reply connections(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto admin = actingAdmin(ctx, request, caller.user.id);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& connection : ctx.connections.connectionsOf(admin.enterprise.id))
    list.push_back(connectionRecord(ctx, connection, admin.enterprise.id));
  return {200, {{"data", list}}};
}

// Invites by address alone: no account is looked up here, so an address without one is accepted.
Reply invite(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto admin = actingAdmin(ctx, request, caller.user.id);
  auto email = http::requireString(request.body, "email", 254);
  if (!http::looksLikeEmail(email)) throw ApiError::invalidField("email", "Email inválido");
  if (sameEmail(email, caller.user.email))
    throw ApiError::invalidField("email", "Informe o e-mail do proprietário da outra empresa.");
  // The current time is part of the question, so an invitation that has expired does not block a
  // new one to the same address.
  if (ctx.connections.usableInviteFrom(admin.enterprise.id, email, store::nowEpochSeconds()))
    throw ApiError(422, kAlreadyPending, {{"error", kAlreadyPending}});
  // The commit waits for the mail call: if that throws, the invitation is not committed, and the
  // sender can try again without meeting the pending check above.
  store::Transaction transaction(ctx.db);
  auto created = ctx.connections.createInvite(admin.enterprise.id, caller.user.id, email, ctx.config.invitationLifetimeSeconds);
  sendConnectionInvitationMail(ctx, created, admin.enterprise);
  transaction.commit();
  return {201, {{"message", "Convite enviado com sucesso."}, {"data", connectionInviteRecord(ctx, created, nullptr)}}};
}

// Invitations are addressed to a person, so no enterprise is needed here, and a caller who manages
// none can still read them. Passing the user adds the enterprises they may accept with.
Reply invitesReceived(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& received : connectionInvitesFor(ctx, caller.user))
    list.push_back(connectionInviteRecord(ctx, received, &caller.user));
  return {200, {{"data", list}}};
}

// Sent invitations are listed by enterprise, not by author, so an admin also sees those a
// colleague sent.
Reply invitesSent(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto admin = actingAdmin(ctx, request, caller.user.id);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& sent : ctx.connections.invitesSent(admin.enterprise.id))
    list.push_back(connectionInviteRecord(ctx, sent, nullptr));
  return {200, {{"data", list}}};
}

// Applies the same check as accept and reject, so an invitation that was answered or has expired
// no longer opens.
Reply oneInvite(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto received = receivedInvite(ctx, request, caller.user);
  return {200, {{"data", connectionInviteRecord(ctx, received, &caller.user)}}};
}

// The accepting enterprise arrives as its numeric id (the enterprises page) or its uuid (the
// invitation page).
std::optional<store::Enterprise> acceptingEnterprise(ServiceContext& ctx, const nlohmann::json& body) {
  auto it = body.find("enterprise_id");
  if (it == body.end() || it->is_null()) throw ApiError::invalidField("enterprise_id", "Escolha a empresa que vai se conectar.");
  // The numeric id is tried first, and text that is not an id is looked up as a uuid. A
  // well-formed value that matches nothing returns nullopt, while a malformed one throws; accept
  // relies on that difference.
  if (auto id = http::idFromJson(*it)) return ctx.enterprises.findById(*id);
  if (it->is_string() && it->get_ref<const std::string&>().size() <= 64) return ctx.enterprises.findByUuid(it->get<std::string>());
  throw ApiError::invalidField("enterprise_id", "Empresa inválida.");
}

Reply accept(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto received = receivedInvite(ctx, request, caller.user);
  auto chosen = acceptingEnterprise(ctx, request.body);
  // The list from enterprisesThatMayAccept decides, not the request: it leaves out the sender,
  // enterprises already connected to it and those the user does not manage. An enterprise that was
  // not found leaves this false too, so both cases get the same 403 and ids cannot be probed.
  bool eligible = false;
  if (chosen)
    for (const auto& mine : enterprisesThatMayAccept(ctx, caller.user, received.senderEnterpriseId))
      eligible = eligible || mine.id == chosen->id;
  if (!eligible) throw ApiError::forbidden("Esta empresa não pode aceitar o convite.");
  // This call closes the invitation and announces the connection itself, so nothing is announced
  // here.
  auto connection = acceptConnectionInvite(ctx, received, *chosen, caller.user.id);
  return {200, {{"message", "Conexão estabelecida."},
                {"data", {{"connection_uuid", connection.uuid}, {"enterprise_uuid", chosen->uuid}}}}};
}

Reply reject(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto received = receivedInvite(ctx, request, caller.user);
  // receivedInvite found the invitation usable a moment ago; a failure to close it means another
  // answer or a cancellation came first, and no announcement follows.
  if (!ctx.connections.closeInvite(received.id, "rejected")) throw ApiError(422, "Este convite já foi respondido.");
  // Just the sender is told: the addressee has not chosen an enterprise, so there is no second
  // side yet.
  announceConnectionsChanged(ctx, {received.senderEnterpriseId});
  return {200, {{"message", "Convite rejeitado."}, {"data", nlohmann::json::object()}}};
}

Reply cancelInvite(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto sent = ctx.connections.findInvite(request.param("uuid"));
  if (!sent) throw ApiError::notFound("Convite não encontrado.");
  // The enterprise comes from the invitation, not from the request's scope, so an admin of the
  // sender can cancel while another enterprise is open.
  auto admin = requireAdmin(ctx, caller.user.id, sent->senderEnterpriseId);
  if (!ctx.connections.closeInvite(sent->id, "cancelled")) throw ApiError(422, "Este convite já foi respondido.");
  announceConnectionsChanged(ctx, {admin.enterprise.id});
  return {200, {{"message", "Convite cancelado."}}};
}

// Lists the members shared by both sides; the flag on each entry tells the caller's own from the
// partner's, and unshareUser works on the caller's own alone.
Reply sharedUsers(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto [connection, admin] = managedConnection(ctx, request, caller.user.id);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& shared : ctx.connections.sharedUsers(connection.id)) {
    list.push_back({{"id", shared.userId},
                    {"user", memberUserRecord(ctx.config, shared.userId, shared.name, shared.email, shared.profilePhotoPath)},
                    {"is_from_my_enterprise", shared.enterpriseId == admin.enterprise.id}});
  }
  return {200, {{"data", list}}};
}

Reply shareUsers(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto [connection, admin] = managedConnection(ctx, request, caller.user.id);
  auto ids = request.body.find("user_ids");
  if (ids == request.body.end() || !ids->is_array() || ids->empty())
    throw ApiError::invalidField("user_ids", "Escolha os membros a compartilhar.");
  // The limit counts entries as sent, repeated and malformed ones included, and is checked before
  // any is shared.
  if (ids->size() > kMaxSharedPerRequest)
    throw ApiError::invalidField("user_ids", "Compartilhe no máximo " + std::to_string(kMaxSharedPerRequest) + " membros por vez.");
  nlohmann::json shared = nlohmann::json::array(), already = nlohmann::json::array(), invalid = nlohmann::json::array();
  std::set<std::int64_t> seen;
  for (const auto& value : *ids) {
    auto id = http::idFromJson(value);
    // Malformed and repeated ids are skipped and appear in none of the three lists. With 5 a
    // member not yet shared and 9 an outsider, [5, 5, 9] gives shared [5] and invalid [9].
    if (!id || !seen.insert(*id).second) continue;
    // Membership is checked in the admin's own enterprise, which keeps an admin from sharing the
    // partner's people or strangers.
    if (!ctx.enterprises.membership(admin.enterprise.id, *id)) invalid.push_back(*id);
    else if (ctx.connections.share(connection.id, admin.enterprise.id, *id)) shared.push_back(*id);
    else already.push_back(*id);
  }
  // A request that shared nobody new changes nothing, so neither side's pages are made to refresh.
  if (!shared.empty()) announceConnectionsChanged(ctx, {connection.enterpriseAId, connection.enterpriseBId});
  return {200, {{"message", "Membros compartilhados."},
                {"data", {{"shared_user_ids", shared}, {"already_shared", already}, {"invalid_user_ids", invalid}}}}};
}

Reply unshareUser(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto [connection, admin] = managedConnection(ctx, request, caller.user.id);
  const auto userId = request.idParam("user_id");
  // The share is looked up under the admin's own enterprise, so a member the partner shared gives
  // 404 and stays shared.
  if (!ctx.connections.unshare(connection.id, admin.enterprise.id, userId))
    throw ApiError::notFound("Este membro não está compartilhado por sua empresa.");
  // The person was a guest at the partner, so access ends there; their own enterprise goes along
  // as the one they came from.
  endGuestAccess(ctx, connection.partnerOf(admin.enterprise.id), userId, admin.enterprise.id);
  announceConnectionsChanged(ctx, {connection.enterpriseAId, connection.enterpriseBId});
  return {200, {{"message", "Membro removido da conexão."}}};
}

Reply endConnection(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto [connection, admin] = managedConnection(ctx, request, caller.user.id);
  // The list is read before the connection is removed, because the loop below still needs to know
  // who was shared and by which side.
  const auto shared = ctx.connections.sharedUsers(connection.id);
  ctx.connections.remove(connection.id);
  // Access ends on the side opposite to the one that shared: between A and B, a member shared by A
  // loses access in B, and one shared by B loses it in A.
  for (const auto& guest : shared)
    endGuestAccess(ctx, connection.partnerOf(guest.enterpriseId), guest.userId, guest.enterpriseId);
  announceConnectionsChanged(ctx, {connection.enterpriseAId, connection.enterpriseBId});
  return {200, {{"message", "Conexão cancelada."}}};
}

}  // namespace

void registerConnectionEndpoints(http::Router& router, ServiceContext& ctx) {
  // The handlers keep a reference to ctx, so it must outlive the router. The endpoint pointer is
  // copied, since the parameter is gone once bind returns.
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  // Fixed paths first: "{uuid}" segments would otherwise take them.
  router.add(verb::get, "/enterprise-connections", bind(connections));
  router.add(verb::post, "/enterprise-connections/invite", bind(invite));
  router.add(verb::get, "/enterprise-connections/invites/received", bind(invitesReceived));
  router.add(verb::get, "/enterprise-connections/invites/sent", bind(invitesSent));
  router.add(verb::get, "/enterprise-connections/invite/{uuid}", bind(oneInvite));
  router.add(verb::post, "/enterprise-connections/invites/{uuid}/accept", bind(accept));
  router.add(verb::post, "/enterprise-connections/invites/{uuid}/reject", bind(reject));
  router.add(verb::delete_, "/enterprise-connections/invites/{uuid}", bind(cancelInvite));
  router.add(verb::get, "/enterprise-connections/{uuid}/users", bind(sharedUsers));
  router.add(verb::post, "/enterprise-connections/{uuid}/share-users", bind(shareUsers));
  router.add(verb::delete_, "/enterprise-connections/{uuid}/users/{user_id}", bind(unshareUser));
  router.add(verb::delete_, "/enterprise-connections/{uuid}", bind(endConnection));
}

}  // namespace zibo::api
