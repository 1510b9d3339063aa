/*
 * Serves the onboarding wizard: naming the enterprise, inviting members, creating a first
 * environment and completing. The endpoints that change something start in wizardFor, which loads
 * the caller and their onboarding facts, derives the stage from them and refuses an action that
 * does not fit it. A step records its progress with markStep, and later requests work out the
 * stage from freshly loaded facts, so no wizard state is kept in memory between requests. The
 * status endpoint skips the stage check and can be asked at any point.
 */
#include "api/onboarding/OnboardingEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/StoredUpload.h"
#include "api/enterprises/Connections.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/enterprises/Invitations.h"
#include "api/environments/EnvironmentEndpoints.h"
#include "api/environments/EnvironmentEvents.h"
#include "api/environments/EnvironmentRecords.h"
#include "api/onboarding/OnboardingFacts.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "store/Transaction.h"
#include "store/Clock.h"

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

constexpr std::size_t kMaxAvatarBytes = 2 * 1024 * 1024;

// A snapshot taken at the start of a request. Writes made by the handler do not show in it, so
// code that needs the new state has to load the facts again.
struct Wizard {
  CurrentUser caller;
  OnboardingFacts facts;
  OnboardingStage stage;
};

// The caller's wizard, refusing the action when its stage does not allow it.
Wizard wizardFor(ServiceContext& ctx, const ApiRequest& request, OnboardingAction action) {
  auto caller = requireUser(ctx, request);
  auto facts = onboardingFactsOf(ctx, caller.user, &request);
  auto stage = onboardingStage(facts);
  // A refusal is a 409, thrown before the handler has changed anything.
  if (auto refusal = refusalFor(action, stage, facts.onboarding)) throw ApiError(409, *refusal);
  return {std::move(caller), std::move(facts), stage};
}

// Needs an onboarding row with an enterprise id, since both are dereferenced here. Ownership is
// checked again on each call, so having started the wizard is not enough.
MemberOf wizardEnterprise(ServiceContext& ctx, const Wizard& wizard) {
  return requireOwner(ctx, wizard.caller.user.id, *wizard.facts.onboarding->enterpriseId);
}

Reply status(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto facts = onboardingFactsOf(ctx, caller.user, &request);
  auto body = onboardingStatusBody(facts);
  // The "enterprise" key is added only when there is an enterprise being set up and it can be
  // found.
  if (auto id = enterpriseBeingSetUp(ctx, caller.user.id))
    if (auto enterprise = ctx.enterprises.findById(*id)) body["enterprise"] = enterpriseBadge(ctx.config, *enterprise);
  return {200, body};
}

// A connection invitation the account signed up through joins the enterprise it creates.
nlohmann::json acceptSignUpConnection(ServiceContext& ctx, const store::User& user, const store::Onboarding& onboarding,
                                      const store::Enterprise& enterprise) {
  if (!onboarding.connectionInviteUuid) return nullptr;
  // Cleared before the checks, so the invitation is tried once: an expired or mismatched one is
  // not picked up again by a later save.
  ctx.onboardings.clearConnectionInvite(user.id);
  auto invite = ctx.connections.findInvite(*onboarding.connectionInviteUuid);
  // The invitation must exist, be addressed to this account's e-mail and still be usable, its
  // sender must exist, and the two enterprises must not be connected yet. Otherwise the answer is
  // null and the enterprise save still succeeds.
  if (!invite || !sameEmail(invite->email, user.email) || !invite->isUsable(store::nowEpochSeconds()) ||
      !ctx.enterprises.findById(invite->senderEnterpriseId) ||
      ctx.connections.findBetween(invite->senderEnterpriseId, enterprise.id))
    return nullptr;
  auto connection = acceptConnectionInvite(ctx, *invite, enterprise, user.id);
  auto partner = ctx.enterprises.findById(invite->senderEnterpriseId);
  return {{"connection_uuid", connection.uuid},
          {"partner_enterprise", enterpriseBadge(ctx.config, *partner)},
          {"chat_uuid", nullptr}};
}

// Creates the enterprise on the first save and updates it on later ones. The coroutine holds the
// request by reference across a suspension, so the request must outlive it.
boost::asio::awaitable<Reply> saveEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto wizard = wizardFor(ctx, request, OnboardingAction::SaveEnterprise);
  const auto& user = wizard.caller.user;
  const auto& onboarding = *wizard.facts.onboarding;
  std::optional<std::string> name;
  // The name is required for a new enterprise. A later save may leave it out, for example to
  // change only the photo, but a name that is sent is still checked.
  if (request.body.contains("name") || !onboarding.enterpriseId) name = requireName(request.body, "name", 255);

  std::optional<std::string> storedPhoto;
  if (const auto* file = request.file("photo")) {
    if (file->size > kMaxAvatarBytes) throw ApiError::invalidField("photo", "A imagem deve ter no máximo 2 MB.");
    // The image type is taken from the file's first bytes, not from the name or type the client
    // claims.
    auto extension = store::imageExtension(file->head);
    if (!extension) throw ApiError::invalidField("photo", "Envie uma imagem PNG, JPEG, GIF ou WebP.");
    // The upload is awaited before the transaction opens, so no transaction is held across the
    // suspension. The price is that a later failure has to remove the file by hand.
    auto stored = co_await storeUpload(ctx, "enterprise-photos", *extension, file->bytes());
    storedPhoto = std::move(stored);
  }

  std::int64_t enterpriseId = 0;
  std::string replacedPhoto;
  try {
    store::Transaction transaction(ctx.db);
    if (onboarding.enterpriseId) {
      enterpriseId = requireOwner(ctx, user.id, *onboarding.enterpriseId).enterprise.id;
      if (name) ctx.enterprises.update(enterpriseId, {name, std::nullopt, std::nullopt});
    } else {
      enterpriseId = ctx.enterprises.create({*name, "", "roxo", user.id}).id;
      ctx.onboardings.setEnterprise(user.id, enterpriseId);
    }
    if (storedPhoto) {
      // Read before setPhoto overwrites it; afterwards the old name would be lost and its file
      // could not be removed.
      replacedPhoto = ctx.enterprises.findById(enterpriseId)->photo;
      ctx.enterprises.setPhoto(enterpriseId, *storedPhoto);
    }
    // The enterprise, the finished step and the current enterprise are committed together, so the
    // wizard does not advance without an enterprise to work on.
    ctx.onboardings.markStep(user.id, store::OnboardingStep::Enterprise, "completed");
    ctx.users.setCurrentEnterprise(user.id, enterpriseId);
    transaction.commit();
  } catch (...) {
    // The database does not cover stored files, so the new photo is deleted here before the error
    // goes on.
    if (storedPhoto) ctx.uploads.remove(*storedPhoto);
    throw;
  }
  // The old file goes only after the commit; removing it earlier would leave the row pointing at a
  // missing photo if the save failed.
  if (!replacedPhoto.empty()) ctx.uploads.remove(replacedPhoto);

  auto enterprise = *ctx.enterprises.findById(enterpriseId);
  // Runs after the commit and works from the facts loaded at the start of the request, where the
  // invitation uuid is still set.
  auto connection = acceptSignUpConnection(ctx, user, onboarding, enterprise);
  auto member = requireMember(ctx, user.id, enterpriseId);
  co_return Reply{200, {{"message", "Empresa salva."},
                {"enterprise", enterpriseOfUserRecord(ctx.config, {member.enterprise, member.membership}, true)},
                {"auto_accepted_connection", connection}}};
}

Reply inviteMembers(ServiceContext& ctx, ApiRequest& request) {
  auto wizard = wizardFor(ctx, request, OnboardingAction::InviteMembers);
  auto owner = wizardEnterprise(ctx, wizard);
  auto list = request.body.find("invites");
  if (list == request.body.end() || !list->is_array()) throw ApiError::invalidField("invites", "Informe os convites.");
  if (list->size() > kMaxInvitesPerRequest)
    throw ApiError::invalidField("invites", "Envie no máximo " + std::to_string(kMaxInvitesPerRequest) + " convites por vez.");
  // The whole list is parsed before anything is issued, so a malformed last entry means no
  // invitation goes out.
  std::vector<InviteRequest> wanted;
  for (const auto& entry : *list) {
    if (!entry.is_object()) throw ApiError::invalidField("invites", "Convite inválido.");
    wanted.push_back({http::requireString(entry, "email", 254), roleFromBody(entry, "role")});
  }
  // Coming back to this step re-sends the list: addresses already invited are left as they are.
  auto issued = issueInvites(ctx, owner, checkInvites(ctx, owner, wanted, true));
  // Marked after issuing, so an error in the checks leaves the step open for another try. The
  // reply lists only the invitations issued by this request.
  ctx.onboardings.markStep(wizard.caller.user.id, store::OnboardingStep::Invite, "completed");
  nlohmann::json records = nlohmann::json::array();
  for (const auto& invitation : issued) records.push_back(invitationRecord(ctx, invitation));
  return {200, {{"message", "Convites enviados."}, {"invites", records}}};
}

Reply skipInvite(ServiceContext& ctx, ApiRequest& request) {
  auto wizard = wizardFor(ctx, request, OnboardingAction::SkipInvite);
  // Skipping leaves the same "completed" mark as sending invitations.
  ctx.onboardings.markStep(wizard.caller.user.id, store::OnboardingStep::Invite, "completed");
  return {200, {{"message", "Etapa de convites concluída."}}};
}

Reply createFirstEnvironment(ServiceContext& ctx, ApiRequest& request) {
  auto wizard = wizardFor(ctx, request, OnboardingAction::CreateEnvironment);
  auto owner = wizardEnterprise(ctx, wizard);
  auto fresh = environmentFromBody(request.body);
  fresh.pipelines = stagesFromBody(request.body);
  // Enterprise and creator come from the checked wizard and are set after the body is read, so the
  // client cannot choose them.
  fresh.enterpriseId = owner.enterprise.id;
  fresh.creatorId = wizard.caller.user.id;
  store::Transaction transaction(ctx.db);
  auto environment = ctx.environments.create(fresh);
  ctx.onboardings.markStep(wizard.caller.user.id, store::OnboardingStep::Environment, "completed");
  transaction.commit();
  // Announced only after the commit, so listeners do not hear of an environment that was never
  // saved.
  announceEnvironmentUpdated(ctx, environment);
  return {200, {{"message", "Ambiente criado."}, {"environment", environmentRecord(ctx, environment, owner)}}};
}

Reply complete(ServiceContext& ctx, ApiRequest& request) {
  auto wizard = wizardFor(ctx, request, OnboardingAction::Complete);
  // Other stages that wizardFor lets through write nothing and simply get the current status back.
  if (wizard.stage == OnboardingStage::AwaitingCompletion) ctx.onboardings.complete(wizard.caller.user.id);
  // Loaded again because the wizard's own facts predate the completion.
  auto facts = onboardingFactsOf(ctx, wizard.caller.user, &request);
  auto body = onboardingStatusBody(facts);
  body["message"] = "Onboarding concluído.";
  return {200, body};
}

}  // namespace

void registerOnboardingEndpoints(http::Router& router, ServiceContext& ctx) {
  // The handlers keep a reference to ctx, so it must outlive the router. saveEnterprise is
  // registered separately because it returns an awaitable, which does not fit this function
  // pointer type.
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  router.add(verb::get, "/onboarding/status", bind(status));
  router.addAsync(verb::put, "/onboarding/enterprise", [&ctx](ApiRequest& r) { return saveEnterprise(ctx, r); });
  router.add(verb::post, "/onboarding/members/invite", bind(inviteMembers));
  router.add(verb::post, "/onboarding/skip-invite", bind(skipInvite));
  router.add(verb::put, "/onboarding/environment", bind(createFirstEnvironment));
  router.add(verb::post, "/onboarding/complete", bind(complete));
}

}  // namespace zibo::api
