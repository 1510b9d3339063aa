/*
 * Serves the routes that list members, change a role, remove a member or let one leave, and hand
 * over environments. Each handler finds the caller with requireUser and ties them to an enterprise
 * with requireMember; later lookups stay inside that enterprise. Changes are stored first and
 * announced afterwards. Two rules hold throughout: an enterprise keeps at least one owner, and the
 * user in `enterprise.userId` is neither demoted nor removed. A removal refused over solely owned
 * environments can go ahead once transferWork has moved them.
 */
#include "api/enterprises/MemberEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/notifications/Notify.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "store/Transaction.h"

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

const char* kLastOwner = "A empresa precisa de pelo menos um proprietário.";
const char* kHasLeads = "Este membro é responsável por alguns leads. É necessário realizar a transferência desses leads.";

// Open to every member, with no test of the caller's role. The role is written twice per entry,
// beside the user and inside it.
Reply members(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto member = requireMember(ctx, caller.user.id, request.idParam("enterprise_id"));
  nlohmann::json users = nlohmann::json::array();
  for (const auto& entry : ctx.enterprises.members(member.enterprise.id)) {
    const auto role = store::roleName(entry.role);
    auto user = memberUserRecord(ctx.config, entry.userId, entry.name, entry.email, entry.profilePhotoPath, entry.color);
    user["role"] = role;
    users.push_back({{"user_id", entry.userId}, {"role", role}, {"user", user}});
  }
  return {200, {{"users", users}}};
}

Reply changeRole(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto targetId = request.idParam("user_id");
  auto owner = requireMember(ctx, caller.user.id, http::requireId(request.body, "enterprise_id"));
  if (!owner.isOwner()) throw ApiError::forbidden("Apenas proprietários podem alterar papéis.");
  // The name is required and looked up as sent, without the default or the lower-casing of
  // roleFromBody.
  auto role = store::roleFromName(http::requireString(request.body, "role", 16));
  if (!role) throw ApiError::invalidField("role", "O papel deve ser owner, manager ou member.");
  // Looked up in the caller's enterprise, so the id of a user who belongs only to another one
  // gives a 404.
  auto target = ctx.enterprises.membership(owner.enterprise.id, targetId);
  if (!target) throw ApiError::notFound("Membro não encontrado.");
  // Holds however many other owners there are, and also when this user asks for it themselves.
  if (targetId == owner.enterprise.userId && *role != store::Role::Owner)
    throw ApiError::forbidden("O proprietário da empresa não pode deixar de ser proprietário.");
  // The count includes the target: with two owners one can be demoted, and with one left 1 <= 1
  // refuses.
  if (target->role == store::Role::Owner && *role != store::Role::Owner && ctx.enterprises.ownerCount(owner.enterprise.id) <= 1)
    throw ApiError::forbidden(kLastOwner);
  // An unchanged role still answers 200, but nothing is written and nobody is notified.
  if (target->role == *role) return {200, {{"message", "Papel mantido."}, {"role", roleRecord(*role, owner.enterprise.id)}}};

  // Stored before the announcements, so a client that reloads on hearing one can read the new
  // role.
  ctx.enterprises.setRole(owner.enterprise.id, targetId, *role);
  announceRoleChange(ctx, owner.enterprise.id, targetId, *role);
  announceMembersChanged(ctx, owner.enterprise.id, targetId, "role");
  // People who change their own role get no notification about it.
  if (targetId != caller.user.id) notifyRoleChange(ctx, owner.enterprise, targetId, *role, caller.user.name);
  return {200, {{"message", "Papel atualizado com sucesso."}, {"role", roleRecord(*role, owner.enterprise.id)}}};
}

// Covers both removing someone else and leaving; `leaving` decides which permission checks and
// messages apply.
Reply removeMember(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto targetId = request.idParam("user_id");
  auto actor = requireMember(ctx, caller.user.id, scopedEnterpriseId(ctx, request));
  auto target = ctx.enterprises.membership(actor.enterprise.id, targetId);
  if (!target) throw ApiError::notFound("Membro não encontrado.");
  // Tested before `leaving` is known, so this user cannot leave either.
  if (targetId == actor.enterprise.userId) throw ApiError::forbidden("O proprietário não pode ser removido da empresa.");
  const bool leaving = targetId == caller.user.id;
  // Leaving needs no special role. Removing someone else takes an admin, and removing an owner
  // takes an owner.
  if (!leaving) {
    if (!actor.isAdmin()) throw ApiError::forbidden("Você não pode remover membros.");
    if (target->role == store::Role::Owner && !actor.isOwner())
      throw ApiError::forbidden("Apenas proprietários podem remover outro proprietário.");
  }
  // Applies to leaving as well, so the last owner cannot go by either way.
  if (target->role == store::Role::Owner && ctx.enterprises.ownerCount(actor.enterprise.id) <= 1)
    throw ApiError::forbidden(leaving ? "O último proprietário não pode sair da empresa." : kLastOwner);
  // Work nobody else owns would be left without an owner: it is handed over first, then the
  // removal is asked again.
  if (ctx.environments.soleOwnerships(actor.enterprise.id, targetId) > 0)
    throw ApiError::invalidField("user_id", kHasLeads);

  ctx.enterprises.removeMember(actor.enterprise.id, targetId);
  announceRemoval(ctx, actor.enterprise.id, targetId);
  announceMembersChanged(ctx, actor.enterprise.id, targetId, "removed");
  return {200, {{"message", leaving ? "Você saiu da empresa." : "Membro removido com sucesso."}}};
}

// Hands what a member holds in the enterprise to another member before they leave: today the
// environments they own; the cards they are responsible for once cards are stored.
Reply transferWork(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto fromId = request.idParam("user_id");
  auto actor = requireMember(ctx, caller.user.id, scopedEnterpriseId(ctx, request));
  // Members may hand over their own work; moving someone else's takes an admin.
  if (fromId != caller.user.id && !actor.isAdmin()) throw ApiError::forbidden("Você não pode transferir estas tarefas.");
  auto targets = request.body.find("to_users");
  // The order matters: is_array() guards the size test, and a size of exactly 1 guarantees that
  // front() below has an element. Both [] and [4, 7] are refused.
  if (targets == request.body.end() || !targets->is_array() || targets->size() != 1)
    throw ApiError::invalidField("to_users", "Escolha um membro para receber as tarefas.");
  auto toId = http::idFromJson(targets->front());
  if (!toId) throw ApiError::invalidField("to_users", "Membro inválido.");
  if (*toId == fromId) throw ApiError::invalidField("to_users", "Escolha outro membro.");
  // Answered with status 200 and `success` false, so a client has to read the flag and not just
  // the status.
  if (!ctx.enterprises.membership(actor.enterprise.id, fromId) || !ctx.enterprises.membership(actor.enterprise.id, *toId))
    return {200, {{"success", false}, {"message", "Os dois precisam ser membros da empresa."}}};
  // `moved` can be 0 when there was nothing to hand over, and that still counts as success.
  const int moved = ctx.environments.transferOwnership(actor.enterprise.id, fromId, *toId);
  return {200, {{"success", true}, {"moved", moved}, {"message", "Tarefas transferidas."}}};
}

}  // namespace

// The stored handlers hold `ctx` by reference, so it must outlive the router.
void registerMemberEndpoints(http::Router& router, ServiceContext& ctx) {
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    // `endpoint` is copied because it is a parameter of `bind` and is gone by the time a request
    // arrives.
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  // The names in braces are the ones the handlers pass to idParam, so the two must be renamed
  // together.
  router.add(verb::get, "/enterprise/all-users/{enterprise_id}", bind(members));
  router.add(verb::post, "/enterprise/role/{user_id}", bind(changeRole));
  router.add(verb::delete_, "/enterprise/members-enterprise/{user_id}", bind(removeMember));
  router.add(verb::post, "/responsablecard/moveResponsability/{user_id}", bind(transferWork));
}

}  // namespace zibo::api
