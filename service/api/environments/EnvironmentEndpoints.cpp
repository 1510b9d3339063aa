/*
 * Serves the HTTP routes of environments. A handler first identifies the caller, then settles
 * access through readableEnvironment or writableEnvironment, or through an enterprise membership
 * where no existing environment is named, and writes to the store only once the body has passed
 * its checks. Changes that concern other members are announced after the write; the favourite
 * belongs to the caller alone and is not. environmentFromBody and stagesFromBody only turn JSON
 * into store values and throw at the first invalid field, so they can run before any write.
 */
#include "api/environments/EnvironmentEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/environments/EnvironmentAccess.h"
#include "api/environments/EnvironmentEvents.h"
#include "api/environments/EnvironmentInput.h"
#include "api/environments/EnvironmentRecords.h"
#include "api/environments/FolderEndpoints.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "store/Transaction.h"

#include <algorithm>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;
using Rank = EnvironmentRank;

store::NewEnvironment environmentFromBody(const nlohmann::json& body) {
  store::NewEnvironment environment;
  environment.name = requireName(body, "name", kMaxEnvironmentNameLength);
  environment.photo = optionalEmoji(body, "photo", true).value_or("");
  environment.color = optionalHexColour(body, "color", true).value_or("");
  // Absent or null leaves the permission that a new NewEnvironment starts with.
  if (body.contains("permission") && !body["permission"].is_null())
    environment.permission = requirePrivacy(body, "permission");
  return environment;
}

std::vector<store::NewPipeline> stagesFromBody(const nlohmann::json& body, bool noneAllowed) {
  auto list = body.find("pipelines");
  // With noneAllowed an absent list, null and [] all give no stages; without it the same three are
  // refused. A value that is neither null nor a list, such as a text, is refused in both modes.
  if (noneAllowed && (list == body.end() || list->is_null())) return {};
  if (list == body.end() || !list->is_array() || (list->empty() && !noneAllowed))
    throw ApiError::invalidField("pipelines", "Adicione pelo menos uma etapa.");
  // The count is checked before the entries are read, so an oversized list is refused without
  // going through it.
  if (list->size() > kMaxStagesPerEnvironment)
    throw ApiError::invalidField("pipelines", "Crie no máximo " + std::to_string(kMaxStagesPerEnvironment) + " etapas.");
  std::vector<std::pair<std::int64_t, store::NewPipeline>> stages;
  std::int64_t position = 0;
  for (const auto& entry : *list) {
    if (!entry.is_object()) throw ApiError::invalidField("pipelines", "Etapa inválida.");
    store::NewPipeline stage;
    stage.name = requireName(entry, "name", kMaxEnvironmentNameLength);
    stage.color = optionalHexColour(entry, "color", true).value_or("");
    stage.photo = http::optionalString(entry, "photo", 32).value_or("");
    auto sort = entry.find("sort");
    if (sort != entry.end() && !sort->is_null() && !sort->is_number_integer())
      throw ApiError::invalidField("pipelines", "A ordem de cada etapa deve ser um número inteiro.");
    // A stage without a sort takes its index in the request, counted from 0. Sorts 5, none and 0
    // become orders 5, 1 and 0, so the third stage comes first, then the second, then the first.
    std::int64_t order = sort != entry.end() && sort->is_number_integer() ? sort->get<std::int64_t>() : position;
    stages.emplace_back(order, std::move(stage));
    ++position;
  }
  // Stability matters for equal orders, which keep the sequence of the request: orders 1, 0, 1
  // come out as the second, first and third stage.
  std::stable_sort(stages.begin(), stages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<store::NewPipeline> out;
  // The order numbers end here. Only the sequence of the result carries them on, so gaps, repeats
  // and negative sorts need no cleaning up.
  for (auto& [order, stage] : stages) out.push_back(std::move(stage));
  return out;
}

namespace {

// An enterprise the caller belongs to, from `enterprise_id` or the scope.
MemberOf callerEnterprise(ServiceContext& ctx, const ApiRequest& request, std::int64_t userId) {
  // The enterprise id is taken from the request and grants nothing until requireMember has tied it
  // to the user.
  return requireMember(ctx, userId, scopedEnterpriseId(ctx, request));
}

std::string searchOf(const ApiRequest& request) {
  auto it = request.query.find("search");
  if (it == request.query.end()) return "";
  // size() counts bytes, not letters, so accented text reaches the limit sooner: "ção" takes 5.
  // The limit applies before trimming, so surrounding blanks count too.
  if (!http::isValidUtf8(it->second) || it->second.size() > kMaxEnvironmentNameLength)
    throw ApiError::invalidField("search", "Busca inválida.");
  const auto first = it->second.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return it->second.substr(first, it->second.find_last_not_of(" \t") - first + 1);
}

// The environments of the caller's enterprise they may read, with their rank in each.
Reply listSummaries(ServiceContext& ctx, const MemberOf& member, const std::string& search,
                    std::optional<Rank> minimum) {
  const auto userId = member.membership.userId;
  // Loaded once for the whole list and shared by all summaries, instead of being looked up for
  // each environment.
  const auto folders = folderIndexOf(ctx, member.enterprise.id, userId);
  nlohmann::json out = nlohmann::json::array();
  for (const auto& viewed : ctx.environments.readableBy(userId, member.enterprise.id, member.isAdmin(), search)) {
    if (minimum) {
      const auto rank = decideEnvironmentAccess(
          {member.isAdmin(), viewed.own ? std::optional<std::string>(viewed.own->role) : std::nullopt,
           viewed.environment.isPublic()}).rank;
      // No rank is not the same as rank 0: a member who merely reads a public environment is
      // dropped even when the minimum is View. Without a minimum this test is skipped and such
      // environments are listed.
      if (!rank || *rank < *minimum) continue;
    }
    out.push_back(environmentSummary(viewed.environment, viewerPartOf(viewed, member.isAdmin()), folders));
  }
  return {200, {{"environments", out}}};
}

Reply listOfUser(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  return listSummaries(ctx, callerEnterprise(ctx, request, caller.user.id), searchOf(request), std::nullopt);
}

// Query `min_permission` (a role, "view" when absent): the environments where the caller holds
// at least that rank. Readers without rank are not listed.
Reply listByPermission(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto member = callerEnterprise(ctx, request, caller.user.id);
  auto minimum = Rank::View;
  if (auto it = request.query.find("min_permission"); it != request.query.end() && !it->second.empty()) {
    auto rank = rankOfRole(it->second);
    // An unknown role in the query is an error, unlike an unknown stored role, which
    // decideEnvironmentAccess reads as View. Falling back here would quietly widen the list to
    // every ranked environment.
    if (!rank) throw ApiError::invalidField("min_permission", "Permissão desconhecida.");
    minimum = *rank;
  }
  return listSummaries(ctx, member, "", minimum);
}

Reply resolveByUuid(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto environment = ctx.environments.findByUuid(request.param("uuid"));
  if (!environment) throw ApiError::notFound("Ambiente não encontrado.");
  // The uuid only locates the row. Access is decided by id as on the other routes, and that call
  // also refuses a deleted environment, so the test above needs to cover only an unknown uuid.
  auto access = readableEnvironment(ctx, request, caller.user.id, environment->id);
  return {200, {{"environment", environmentRecord(ctx, access.environment, access.member)}}};
}

// Body: `name`, `user_id` (the caller), `enterprise_id`, `permission`, `photo`, `color`,
// `folder_id` (one of the caller's folders, or null), `pipelines` (`name`, `color`, `sort`:
// the columns, made with it or not at all) and `old_environment_id` (an environment the caller
// may delete, which goes to the trash in the same step). Answer 201 `environment`.
Reply create(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // `user_id` is optional and only compared with the signed-in caller; the creator stored below
  // comes from the session's user, not from the body.
  if (auto it = request.body.find("user_id"); it != request.body.end() && !it->is_null() &&
                                              http::idFromJson(*it) != caller.user.id)
    throw ApiError::forbidden("Um ambiente só pode ser criado por você mesmo.");
  auto member = callerEnterprise(ctx, request, caller.user.id);
  auto fresh = environmentFromBody(request.body);
  fresh.pipelines = stagesFromBody(request.body, true);
  fresh.enterpriseId = member.enterprise.id;
  fresh.creatorId = caller.user.id;
  const auto folderId = ownFolderOrRoot(ctx, request.body, "folder_id", member.enterprise.id, caller.user.id);
  std::optional<store::Environment> replaced;
  if (auto it = request.body.find("old_environment_id"); it != request.body.end() && !it->is_null()) {
    const auto oldId = http::requireId(request.body, "old_environment_id");
    // Asks for the same rank as remove, because the old environment is trashed here without going
    // through that handler. The check runs before the transaction, so a refusal leaves nothing
    // created.
    replaced = writableEnvironment(ctx, request, caller.user.id, oldId, Rank::Owner).environment;
  }

  // The request's own checks are done by now. The new environment, its place in the caller's
  // folder and the trashing of the old one are committed as one step, so a failure between them
  // must not leave just some of them behind.
  store::Transaction transaction(ctx.db);
  auto created = ctx.environments.create(fresh);
  if (folderId) ctx.environmentSidebars.placeEnvironment(caller.user.id, created.id, folderId);
  if (replaced) ctx.environments.softDelete(replaced->id);
  transaction.commit();

  announceEnvironmentUpdated(ctx, created);
  // Announced after the commit, so a client that reloads on the event finds the stored state.
  // findById still returns a trashed row, whose deletedAt readableEnvironment tests, so the old
  // environment can be read again here in its deleted form.
  if (replaced) announceDeleted(ctx, *ctx.environments.findById(replaced->id));
  return {201, {{"message", "Ambiente criado com sucesso."}, {"environment", environmentRecord(ctx, created, member)}}};
}

// Rank 3. Body (each optional): `name`, `photo`, `color`, `folder_id` (the caller's own folder
// for it). Answer `environment`.
Reply update(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto access = writableEnvironment(ctx, request, caller.user.id, request.idParam("id"), Rank::CompleteAccess);
  const auto& body = request.body;
  store::EnvironmentChanges changes;
  if (body.contains("name")) changes.name = requireName(body, "name", kMaxEnvironmentNameLength);
  changes.photo = optionalEmoji(body, "photo", true);
  changes.color = optionalHexColour(body, "color", true);
  // Two levels keep "not sent" apart from "the root". Without `folder_id` the outer optional stays
  // empty and the placement is left alone; with `folder_id` null the outer is set, the inner is
  // empty, and the environment moves to the root.
  std::optional<std::optional<std::int64_t>> folder;
  if (body.contains("folder_id"))
    folder = ownFolderOrRoot(ctx, body, "folder_id", access.environment.enterpriseId, caller.user.id);

  store::Transaction transaction(ctx.db);
  ctx.environments.update(access.environment.id, changes);
  if (folder) ctx.environmentSidebars.placeEnvironment(caller.user.id, access.environment.id, *folder);
  transaction.commit();
  // Read again after the commit, so that the event and the answer carry the whole stored row and
  // not just the fields of this request.
  auto updated = *ctx.environments.findById(access.environment.id);
  announceEnvironmentUpdated(ctx, updated);
  return {200, {{"message", "Ambiente atualizado com sucesso."}, {"environment", environmentRecord(ctx, updated, access.member)}}};
}

// Rank 4. The enterprise's last environment stays: 403 with `reason` "last_environment" (the
// client then offers to create its replacement with `old_environment_id`).
Reply remove(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto access = writableEnvironment(ctx, request, caller.user.id, request.idParam("id"), Rank::Owner);
  // Comes after the access check, so only a caller with rank 4 is told this reason. With 2 live
  // environments the deletion goes through and leaves 1; with 1 it is refused.
  if (ctx.environments.liveCount(access.environment.enterpriseId) <= 1)
    throw ApiError(403, "A empresa precisa de pelo menos um ambiente ativo: crie outro antes de excluir este.",
                   {{"reason", "last_environment"}});
  ctx.environments.softDelete(access.environment.id);
  announceDeleted(ctx, *ctx.environments.findById(access.environment.id));
  return {200, {{"message", "Ambiente excluído com sucesso."}}};
}

// Rank 3. Body `id` and exactly one of `color` (then the icon goes) and `photo` (an emoji).
Reply setLook(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto& body = request.body;
  // This route has no id in its path, so the environment is named by the body and its `id` must be
  // read before access can be decided.
  auto access = writableEnvironment(ctx, request, caller.user.id, http::requireId(body, "id"), Rank::CompleteAccess);
  const bool hasColor = body.contains("color") && !body["color"].is_null();
  const bool hasPhoto = body.contains("photo") && !body["photo"].is_null();
  // Equal flags mean that both were sent or neither. Null counts as not sent, so a null `color`
  // beside a `photo` is a plain icon change.
  if (hasColor == hasPhoto) throw ApiError::invalidField("color", "Informe a cor ou o ícone, um dos dois.");
  store::EnvironmentChanges changes;
  if (hasColor) {
    changes.color = optionalHexColour(body, "color", false);
    // Empty text and not an unset field: unset means "no change" and would keep the old icon. In
    // the other branch the colour stays unset for just that reason, and is kept.
    changes.photo = "";
  } else {
    changes.photo = optionalEmoji(body, "photo", false);
  }
  ctx.environments.update(access.environment.id, changes);
  auto updated = *ctx.environments.findById(access.environment.id);
  announceEnvironmentUpdated(ctx, updated);
  return {200, {{"message", "Ambiente atualizado com sucesso."}, {"environment", environmentRecord(ctx, updated, access.member)}}};
}

// Rank 3. Body `field` (a native field's key) and `view_option`. Answer `data` with both.
Reply setFieldVisibility(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto access = writableEnvironment(ctx, request, caller.user.id, request.idParam("id"), Rank::CompleteAccess);
  const auto field = http::requireString(request.body, "field", 64);
  // The length limits alone would let unknown keys through, so the field and the option must each
  // pass their own check before the write.
  if (!isNativeField(field)) throw ApiError::invalidField("field", "Campo desconhecido.");
  const auto option = http::requireString(request.body, "view_option", 16);
  if (!isViewOption(option))
    throw ApiError::invalidField("view_option", "A visibilidade deve ser BOTH, CARD, DETAIL ou NONE.");
  ctx.environments.setFieldVisibility(access.environment.id, field, option);
  announceEnvironmentUpdated(ctx, *ctx.environments.findById(access.environment.id));
  return {200, {{"message", "Visibilidade do campo atualizada."}, {"data", {{"field", field}, {"view_option", option}}}}};
}

// Any reader. Body `is_favorite` true or false: the state to hold, so a retried request keeps
// it. Answer `data.is_favorite`.
Reply setFavorite(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // Reading is enough, without any rank, because the star is stored under the caller's id and
  // changes nothing for other members.
  auto access = readableEnvironment(ctx, request, caller.user.id, request.idParam("id"));
  auto it = request.body.find("is_favorite");
  // Only a JSON true or false passes; 1, "true" and null are refused.
  if (it == request.body.end() || !it->is_boolean())
    throw ApiError::invalidField("is_favorite", "O campo is_favorite deve ser verdadeiro ou falso.");
  const bool favorite = it->get<bool>();
  ctx.environmentSidebars.setFavorite(caller.user.id, access.environment.id, favorite);
  return {200, {{"message", favorite ? "Ambiente favoritado." : "Ambiente removido dos favoritos."},
                {"data", {{"id", access.environment.id}, {"is_favorite", favorite}}}}};
}

// Rank 3. Body `environment_id` and the one field that changed: `permission` ("public",
// "private") or `only_member` (0 or 1). Answer `environment`.
Reply setPrivacy(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto& body = request.body;
  auto access = writableEnvironment(ctx, request, caller.user.id, http::requireId(body, "environment_id"),
                                    Rank::CompleteAccess);
  store::EnvironmentChanges changes;
  if (body.contains("permission") && !body["permission"].is_null()) changes.permission = requirePrivacy(body, "permission");
  if (body.contains("only_member") && !body["only_member"].is_null())
    changes.onlyMember = http::optionalFlag(body, "only_member", false);
  // Asks whether a value was given, not whether it is true: `only_member` 0 is a change and
  // passes. Nulls were skipped above, so a body with only nulls ends here.
  if (!changes.permission && !changes.onlyMember)
    throw ApiError::invalidField("permission", "Informe a privacidade ou o modo somente membros.");
  // Compares the request with the environment as loaded before the write. Sending "private" for
  // one that is already private gives false, so members are not told again that they lost access.
  const bool turnsPrivate = access.environment.isPublic() && changes.permission == "private";
  ctx.environments.update(access.environment.id, changes);
  auto updated = *ctx.environments.findById(access.environment.id);
  // Has to follow the update: announceTurnedPrivate asks mayReadEnvironment about each member, and
  // that reads the stored privacy. Called earlier it would find the environment still public and
  // notify nobody.
  if (turnsPrivate) announceTurnedPrivate(ctx, updated);
  announceEnvironmentUpdated(ctx, updated);
  return {200, {{"message", "Permissões atualizadas com sucesso."}, {"environment", environmentRecord(ctx, updated, access.member)}}};
}

// Labels come with the cards; an environment has none until then.
Reply tags(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // Called for its refusals alone: a caller who may not read the environment gets the 404 or 403
  // instead of an empty list.
  readableEnvironment(ctx, request, caller.user.id, request.idParam("id"));
  return {200, {{"tags", nlohmann::json::array()}}};
}

// Everyone who may read the environment, by name. Answer `data`: people.
Reply mentionableUsers(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto access = readableEnvironment(ctx, request, caller.user.id, request.idParam("id"));
  nlohmann::json out = nlohmann::json::array();
  // Each member goes through the full access rule, which takes up to four store lookups, so 50
  // members mean up to 200. In a public environment all of them pass; in a private one only admins
  // and added members do.
  for (const auto& person : ctx.enterprises.members(access.environment.enterpriseId))
    if (mayReadEnvironment(ctx, person.userId, access.environment.enterpriseId, access.environment.id))
      out.push_back(memberUserRecord(ctx.config, person.userId, person.name, person.email, person.profilePhotoPath,
                                     person.color));
  return {200, {{"data", out}}};
}

// Who created cards there (the filters' choice). Answer `data`: people; none before cards exist.
Reply environmentCardCreators(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  readableEnvironment(ctx, request, caller.user.id, request.idParam("id"));
  return {200, {{"data", nlohmann::json::array()}}};
}

Reply enterpriseCardCreators(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // Here `{id}` is an enterprise, so belonging to it is the whole check and no environment rank is
  // involved.
  requireMember(ctx, caller.user.id, request.idParam("id"));
  return {200, {{"data", nlohmann::json::array()}}};
}

}  // namespace

void registerEnvironmentEndpoints(http::Router& router, ServiceContext& ctx) {
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    // ctx is held by reference and must outlive the router. endpoint is copied, because it is a
    // parameter of bind and a reference to it would dangle as soon as bind returns.
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  // No two routes of one verb match the same path, so the order of these lines does not matter.
  // Adding a GET on "/environment/{id}" would change that, since it would also match
  // "/environment/user".
  router.add(verb::get, "/environment/user", bind(listOfUser));
  router.add(verb::get, "/environments/by-permission", bind(listByPermission));
  router.add(verb::get, "/environment/{uuid}/uuid", bind(resolveByUuid));
  router.add(verb::post, "/environment", bind(create));
  router.add(verb::put, "/environment/color/emoji", bind(setLook));
  router.add(verb::post, "/environment/update-permission", bind(setPrivacy));
  router.add(verb::put, "/environment/{id}", bind(update));
  router.add(verb::delete_, "/environment/{id}", bind(remove));
  router.add(verb::put, "/environment/{id}/field-visibility", bind(setFieldVisibility));
  router.add(verb::put, "/environment/{id}/favorite", bind(setFavorite));
  router.add(verb::get, "/environment/{id}/tags", bind(tags));
  router.add(verb::get, "/environment/{id}/mentionable-users", bind(mentionableUsers));
  router.add(verb::get, "/environment/{id}/card-creators", bind(environmentCardCreators));
  router.add(verb::get, "/enterprise/{id}/card-creators", bind(enterpriseCardCreators));
}

}  // namespace zibo::api
