#include "api/enterprises/EnterpriseEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "http/ApiError.h"
#include "http/BearerAuth.h"
#include "http/Input.h"

#include <iostream>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

// 403 for an enterprise the caller does not belong to, with somewhere else to go.
ApiError noAccess(ServiceContext& ctx, std::int64_t userId, std::int64_t enterpriseId) {
  return ApiError(403, "Você não tem acesso a esta empresa.",
                  {{"data", {{"suggested_enterprise", optionalEnterpriseRecord(suggestedEnterprise(ctx, userId, enterpriseId))}}}});
}

std::string enterpriseUserChannel(std::int64_t enterpriseId, std::int64_t userId) {
  return "private-enterprise." + std::to_string(enterpriseId) + ".user." + std::to_string(userId);
}

// The answer to "where does this user work now", shared by the last-enterprise
// question and its fallback.
nlohmann::json currentEnterpriseAnswer(ServiceContext& ctx, const store::User& user) {
  auto record = userRecord(ctx, user);
  auto preferred = preferredEnterprise(ctx, user);
  return {
      {"last_enterprise_uuid", record["last_enterprise_uuid"]},
      {"current_enterprise_uuid", record["current_enterprise_uuid"]},
      {"enterprise", preferred ? enterpriseRecord(preferred->enterprise) : nlohmann::json(nullptr)},
      {"user", record},
      {"invite_accepted", false},
      {"invited_enterprise", nullptr},
  };
}

Reply oneEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto enterprise = ctx.enterprises.findByUuid(request.param("uuid"));
  if (!enterprise) throw ApiError::notFound("Empresa não encontrada.");
  auto membership = ctx.enterprises.membership(enterprise->id, caller.user.id);
  if (!membership) throw noAccess(ctx, caller.user.id, enterprise->id);
  auto preferred = preferredEnterprise(ctx, caller.user);
  return {200, {{"enterprise", enterpriseOfUserRecord({*enterprise, *membership},
                                                      preferred && preferred->enterprise.id == enterprise->id)}}};
}

nlohmann::json enterprisesOfCaller(ServiceContext& ctx, const store::User& user) {
  auto preferred = preferredEnterprise(ctx, user);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& entry : ctx.enterprises.enterprisesOf(user.id))
    list.push_back(enterpriseOfUserRecord(entry, preferred && preferred->enterprise.id == entry.enterprise.id));
  return list;
}

Reply createEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  if (auto it = request.body.find("user_id"); it != request.body.end() && !it->is_null()) {
    if (http::idFromJson(*it) != caller.user.id)
      throw ApiError::forbidden("Uma empresa só pode ser criada para você mesmo.");
  }
  auto name = http::requireString(request.body, "name", 255);
  auto description = http::optionalString(request.body, "description", 2000).value_or("");
  auto enterprise = ctx.enterprises.create({name, description, "roxo", caller.user.id});
  ctx.users.setCurrentEnterprise(caller.user.id, enterprise.id);
  return {201, {{"message", "Empresa criada com sucesso."}, {"enterprise", enterpriseRecord(enterprise)}}};
}

Reply enterprisesOfUser(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  if (auto it = request.query.find("user_id"); it != request.query.end() && !it->second.empty()) {
    if (http::parsePositiveId(it->second) != caller.user.id)
      throw ApiError::forbidden("Você só pode listar as suas empresas.");
  }
  return {200, {{"enterprises", enterprisesOfCaller(ctx, caller.user)}}};
}

Reply accessOfUser(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  if (request.idParam("user_id") != caller.user.id) throw ApiError::forbidden("Você só pode listar as suas empresas.");
  nlohmann::json pivots = nlohmann::json::array();
  for (const auto& entry : ctx.enterprises.enterprisesOf(caller.user.id)) {
    pivots.push_back({{"enterprise_id", entry.enterprise.id},
                      {"user_id", caller.user.id},
                      {"role", store::roleName(entry.membership.role)},
                      {"enterprise", enterpriseRecord(entry.enterprise)}});
  }
  return {200, {{"enterprise_pivot", pivots}}};
}

Reply recordLastEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto uuid = http::requireString(request.body, "enterprise_uuid", 64);
  auto source = http::optionalString(request.body, "source", 16).value_or("route");
  if (source != "route" && source != "visible" && source != "pagehide")
    throw ApiError::invalidField("source", "O campo source deve ser route, visible ou pagehide.");
  auto enterprise = ctx.enterprises.findByUuid(uuid);
  if (!enterprise || !ctx.enterprises.membership(enterprise->id, caller.user.id))
    throw noAccess(ctx, caller.user.id, enterprise ? enterprise->id : 0);
  ctx.users.setLastEnterprise(caller.user.id, enterprise->id);
  return {200, {{"message", "Última empresa registrada."}, {"last_enterprise_uuid", enterprise->uuid}}};
}

Reply lastEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  if (auto it = request.query.find("enterprise_uuid"); it != request.query.end() && !it->second.empty()) {
    // Checking one enterprise: 404 unless the caller still belongs to it.
    auto enterprise = ctx.enterprises.findByUuid(it->second);
    if (!enterprise || !ctx.enterprises.membership(enterprise->id, caller.user.id))
      throw ApiError::notFound("Empresa não encontrada.");
    auto answer = currentEnterpriseAnswer(ctx, caller.user);
    answer["enterprise"] = enterpriseRecord(*enterprise);
    return {200, answer};
  }
  return {200, currentEnterpriseAnswer(ctx, caller.user)};
}

Reply verifyCurrents(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  return {200, currentEnterpriseAnswer(ctx, caller.user)};
}

Reply switchEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto enterpriseId = http::requireId(request.body, "enterprise_id");
  auto enterprise = ctx.enterprises.findById(enterpriseId);
  if (!enterprise) throw ApiError::notFound("Empresa não encontrada.");
  if (!ctx.enterprises.membership(enterpriseId, caller.user.id)) throw noAccess(ctx, caller.user.id, enterpriseId);
  ctx.users.setCurrentEnterprise(caller.user.id, enterpriseId);
  return {200, {{"message", "Empresa alterada."}, {"enterprise", enterpriseRecord(*enterprise)}}};
}

// The enterprise a call acts on, as member: an existing one (404 otherwise) that the
// caller belongs to (403 otherwise).
std::pair<store::Enterprise, store::Membership> enterpriseOfCaller(ServiceContext& ctx, std::int64_t callerId,
                                                                   std::int64_t enterpriseId) {
  auto enterprise = ctx.enterprises.findById(enterpriseId);
  if (!enterprise) throw ApiError::notFound("Empresa não encontrada.");
  auto membership = ctx.enterprises.membership(enterpriseId, callerId);
  if (!membership) throw noAccess(ctx, callerId, enterpriseId);
  return {*enterprise, *membership};
}

bool isOwner(const store::Enterprise& enterprise, const store::Membership& membership) {
  return membership.role == store::Role::Owner || enterprise.userId == membership.userId;
}

Reply members(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto [enterprise, membership] = enterpriseOfCaller(ctx, caller.user.id, request.idParam("enterprise_id"));
  nlohmann::json users = nlohmann::json::array();
  for (const auto& member : ctx.enterprises.members(enterprise.id)) {
    const auto role = store::roleName(member.role);
    users.push_back({{"user_id", member.userId},
                     {"role", role},
                     {"user",
                      {{"id", member.userId},
                       {"name", member.name},
                       {"email", member.email},
                       {"profile_photo_path", publicFileUrl(ctx.config, member.profilePhotoPath)},
                       {"role", role}}}});
  }
  return {200, {{"users", users}}};
}

Reply changeRole(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto targetId = request.idParam("user_id");
  auto [enterprise, membership] = enterpriseOfCaller(ctx, caller.user.id, http::requireId(request.body, "enterprise_id"));
  if (!isOwner(enterprise, membership)) throw ApiError::forbidden("Apenas proprietários podem alterar papéis.");
  auto role = store::roleFromName(http::requireString(request.body, "role", 16));
  if (!role) throw ApiError::invalidField("role", "O papel deve ser owner, manager ou member.");
  if (!ctx.enterprises.membership(enterprise.id, targetId)) throw ApiError::notFound("Membro não encontrado.");
  if (targetId == enterprise.userId && *role != store::Role::Owner)
    throw ApiError::forbidden("O proprietário da empresa não pode deixar de ser proprietário.");

  ctx.enterprises.setRole(enterprise.id, targetId, *role);
  ctx.broadcaster.publish({enterpriseUserChannel(enterprise.id, targetId)}, "enterprise.role.updated",
                          {{"enterprise_id", enterprise.id},
                           {"user_id", targetId},
                           {"role", roleRecord(*role, enterprise.id)},
                           {"removed", false},
                           {"is_deleted", false}});
  return {200, {{"message", "Papel atualizado com sucesso."}, {"role", roleRecord(*role, enterprise.id)}}};
}

// The enterprise of a member removal: `enterprise_id` in the query, else the
// X-Enterprise-Id scope.
std::int64_t removalEnterpriseId(ServiceContext& ctx, const ApiRequest& request) {
  if (auto it = request.query.find("enterprise_id"); it != request.query.end()) {
    if (auto id = http::parsePositiveId(it->second)) return *id;
    throw ApiError::invalidField("enterprise_id", "O campo enterprise_id é inválido.");
  }
  if (auto id = http::idFromJson(request.body.value("enterprise_id", nlohmann::json()))) return *id;
  if (auto scope = http::tenantScope(request); scope.enterpriseUuid) {
    auto enterprise = ctx.enterprises.findByUuid(*scope.enterpriseUuid);
    if (!enterprise) throw ApiError::notFound("Empresa não encontrada.");
    return enterprise->id;
  }
  throw ApiError::invalidField("enterprise_id", "Informe a empresa.");
}

Reply removeMember(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto targetId = request.idParam("user_id");
  auto [enterprise, membership] = enterpriseOfCaller(ctx, caller.user.id, removalEnterpriseId(ctx, request));
  auto target = ctx.enterprises.membership(enterprise.id, targetId);
  if (!target) throw ApiError::notFound("Membro não encontrado.");
  if (targetId == enterprise.userId) throw ApiError::forbidden("O proprietário não pode ser removido da empresa.");
  if (targetId != caller.user.id) {
    if (membership.role == store::Role::Member) throw ApiError::forbidden("Você não pode remover membros.");
    if (target->role == store::Role::Owner && !isOwner(enterprise, membership))
      throw ApiError::forbidden("Apenas proprietários podem remover outro proprietário.");
  }

  ctx.enterprises.removeMember(enterprise.id, targetId);
  const auto suggestion = suggestedEnterprise(ctx, targetId, enterprise.id);
  ctx.broadcaster.publish({enterpriseUserChannel(enterprise.id, targetId)}, "enterprise.role.updated",
                          {{"enterprise_id", enterprise.id},
                           {"user_id", targetId},
                           {"role", nullptr},
                           {"removed", true},
                           {"is_deleted", true},
                           {"suggested_enterprise", optionalEnterpriseRecord(suggestion)}});
  // After the notice, the former member hears nothing more from this enterprise.
  const auto id = std::to_string(enterprise.id);
  ctx.broadcaster.evictUser(targetId, "private-enterprise." + id);
  ctx.broadcaster.evictUser(targetId, "presence-enterprise." + id);
  return {200, {{"message", targetId == caller.user.id ? "Você saiu da empresa." : "Membro removido com sucesso."}}};
}

}  // namespace

void registerEnterpriseEndpoints(http::Router& router, ServiceContext& ctx) {
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  router.add(verb::post, "/enterprise", bind(createEnterprise));
  router.add(verb::get, "/enterprise/user", bind(enterprisesOfUser));
  router.add(verb::get, "/enterprise/{uuid}/uuid", bind(oneEnterprise));
  router.add(verb::get, "/user/access/enterprise/{user_id}", bind(accessOfUser));
  router.add(verb::post, "/users/last-enterprise", bind(recordLastEnterprise));
  router.add(verb::get, "/users/last-enterprise", bind(lastEnterprise));
  router.add(verb::get, "/users/verify-currents", bind(verifyCurrents));
  router.add(verb::post, "/users/switch-enterprise", bind(switchEnterprise));
  router.add(verb::get, "/enterprise/all-users/{enterprise_id}", bind(members));
  router.add(verb::post, "/enterprise/role/{user_id}", bind(changeRole));
  router.add(verb::delete_, "/enterprise/members-enterprise/{user_id}", bind(removeMember));
}

}  // namespace zibo::api
