/*
 * Turns a request body into an environment, stores it and builds the record that clients read. The
 * body readers only check and fill values; createEnvironment adds the enterprise and the creator,
 * saves, and announces the result to the enterprise's channel. The HTTP reply and the live event
 * both go through environmentRecord, so they have the same shape. That function reads the stages
 * from the store at each call, so a record shows the stages saved up to that moment.
 */
#include "api/environments/EnvironmentEndpoints.h"

#include "api/CurrentUser.h"
#include "http/ApiError.h"
#include "http/Input.h"

#include <algorithm>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

// Limit for the names of environments and of stages alike.
constexpr std::size_t kMaxNameLength = 255;

// A colour as the palette sends it: "#2563eb", or a palette name.
std::string colorFrom(const nlohmann::json& body, const std::string& field) {
  // A missing colour becomes an empty string, which passes the test below because all_of is true
  // for no characters.
  auto color = http::optionalString(body, field, 32).value_or("");
  // Checks the characters, not whether the colour exists: "#2563eb" and "light-blue" pass,
  // "rgb(1,2,3)" fails on its brackets and commas.
  const bool plain = std::all_of(color.begin(), color.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '-';
  });
  if (!plain) throw ApiError::invalidField(field, "Cor inválida.");
  return color;
}

}  // namespace

// Leaves the enterprise and creator ids unset; createEnvironment fills them.
store::NewEnvironment environmentFromBody(const nlohmann::json& body) {
  store::NewEnvironment environment;
  environment.name = requireName(body, "name", kMaxNameLength);
  environment.photo = http::optionalString(body, "photo", 32).value_or("");  // one emoji
  environment.color = colorFrom(body, "color");
  // Left out means public. The comparison is exact, so "Private" is refused.
  environment.permission = http::optionalString(body, "permission", 16).value_or("public");
  if (environment.permission != "public" && environment.permission != "private")
    throw ApiError::invalidField("permission", "A privacidade deve ser public ou private.");
  return environment;
}

// Reads every stage before returning, so one bad entry refuses the whole list. The result is in
// final order, and the sort numbers themselves are not passed on.
std::vector<store::NewPipeline> stagesFromBody(const nlohmann::json& body) {
  auto list = body.find("pipelines");
  if (list == body.end() || !list->is_array() || list->empty())
    throw ApiError::invalidField("pipelines", "Adicione pelo menos uma etapa.");
  if (list->size() > kMaxStagesPerEnvironment)
    throw ApiError::invalidField("pipelines", "Crie no máximo " + std::to_string(kMaxStagesPerEnvironment) + " etapas.");
  std::vector<std::pair<std::int64_t, store::NewPipeline>> stages;
  std::int64_t position = 0;
  for (const auto& entry : *list) {
    if (!entry.is_object()) throw ApiError::invalidField("pipelines", "Etapa inválida.");
    store::NewPipeline stage;
    stage.name = requireName(entry, "name", kMaxNameLength);
    stage.color = colorFrom(entry, "color");
    stage.photo = http::optionalString(entry, "photo", 32).value_or("");
    auto sort = entry.find("sort");
    // A sort that is missing or not an integer, such as 1.5 or "2", falls back to the entry's
    // place in the list. Three entries with sort 5, none and 0 get 5, 1 and 0, and come out as
    // third, second, first.
    std::int64_t order = sort != entry.end() && sort->is_number_integer() ? sort->get<std::int64_t>() : position;
    stages.emplace_back(order, std::move(stage));
    // Counts every entry, also those with their own sort, so a fallback is the true index in the
    // list.
    ++position;
  }
  // Stability matters for equal numbers: a first entry without sort and a second with sort 0 both
  // get 0 and keep the order they were sent in.
  std::stable_sort(stages.begin(), stages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<store::NewPipeline> out;
  for (auto& [order, stage] : stages) out.push_back(std::move(stage));
  return out;
}

// Sets both ids from the checked membership, replacing whatever the argument held, so a caller
// cannot create for another enterprise or person by filling them in. The announcement goes out at
// once; a caller that stores stages afterwards must call announceEnvironment again for pages to
// receive them.
store::Environment createEnvironment(ServiceContext& ctx, const MemberOf& creator, store::NewEnvironment environment) {
  environment.enterpriseId = creator.enterprise.id;
  environment.creatorId = creator.membership.userId;
  auto created = ctx.environments.create(environment);
  announceEnvironment(ctx, created, creator.membership.userId);
  return created;
}

void announceEnvironment(ServiceContext& ctx, const store::Environment& environment, std::int64_t viewerId) {
  ctx.broadcaster.publish({enterpriseChannel(environment.enterpriseId)}, "environment.updated",
                          {{"environment", environmentRecord(ctx, environment, viewerId)}});
}

nlohmann::json environmentRecord(ServiceContext& ctx, const store::Environment& e, std::int64_t viewerId) {
  nlohmann::json pipelines = nlohmann::json::array();
  for (const auto& p : ctx.environments.pipelinesOf(e.id)) {
    pipelines.push_back({{"id", p.id}, {"uuid", p.uuid}, {"name", p.name}, {"color", p.color}, {"photo", p.photo},
                         {"sort", p.sort}, {"environment_id", e.id}});
  }
  // The role of the given viewer, not of the creator. Without a role in the environment,
  // user_permission is null, while the other fields stay the same.
  auto role = ctx.environments.roleOf(e.id, viewerId);
  return {
      {"id", e.id},
      {"uuid", e.uuid},
      {"name", e.name},
      {"photo", e.photo},
      {"color", e.color},
      {"permission", e.permission},
      {"folder_id", nullptr},
      {"enterprise_id", e.enterpriseId},
      {"user_permission", role ? nlohmann::json({{"role_environment", *role}}) : nlohmann::json(nullptr)},
      {"pipelines", pipelines},
      {"created_at", e.createdAt},
      {"updated_at", e.updatedAt},
  };
}

namespace {

Reply create(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // The field may be absent or null. An id that cannot be read gives an empty optional, which
  // never equals the caller's id, so it is refused like another person's id.
  if (auto it = request.body.find("user_id"); it != request.body.end() && !it->is_null() &&
                                              http::idFromJson(*it) != caller.user.id)
    throw ApiError::forbidden("Um ambiente só pode ser criado por você mesmo.");
  auto member = requireMember(ctx, caller.user.id, scopedEnterpriseId(ctx, request));
  // Folders and replacing a deleted environment come with the environments page.
  if (auto it = request.body.find("folder_id"); it != request.body.end() && !it->is_null())
    throw ApiError::invalidField("folder_id", "Pasta não encontrada.");
  // An explicit null counts as not given here, as it does for folder_id, so a client may always
  // send both fields.
  if (auto it = request.body.find("old_environment_id"); it != request.body.end() && !it->is_null())
    throw ApiError::invalidField("old_environment_id", "Ambiente a substituir não encontrado.");
  // The body is checked before createEnvironment runs, so an invalid field leaves nothing stored
  // or announced.
  auto created = createEnvironment(ctx, member, environmentFromBody(request.body));
  return {201, {{"message", "Ambiente criado com sucesso."}, {"environment", environmentRecord(ctx, created, caller.user.id)}}};
}

}  // namespace

void registerEnvironmentEndpoints(http::Router& router, ServiceContext& ctx) {
  // The handler keeps a reference to ctx, which must stay alive as long as the router can call it.
  router.add(verb::post, "/environment", [&ctx](ApiRequest& r) { return create(ctx, r); });
}

}  // namespace zibo::api
