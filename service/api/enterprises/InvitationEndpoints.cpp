/*
 * Handles invitations to an enterprise from both sides: owners and managers issue, list, resend
 * and revoke them, and invited users preview, accept or reject them. An invitation either carries
 * an email address or is an open link without one, and several handlers treat the two differently.
 * On the managing side requireAdmin guards every call. On the invited side the caller's own
 * account decides which invitation applies, and accepting goes through acceptInvitation before
 * joinedAnswer builds the reply. Only the preview works without a signed-in user.
 */
#include "api/enterprises/InvitationEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/enterprises/InvitationMail.h"
#include "api/enterprises/Invitations.h"
#include "http/ApiError.h"
#include "http/Input.h"
#include "store/Clock.h"
#include "store/Transaction.h"

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

Reply inviteByEmail(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto inviter = requireAdmin(ctx, caller.user.id, http::requireId(request.body, "enterprise_id"));
  auto email = http::requireString(request.body, "email", 254);
  // A single invitation goes through the list-based check and issue steps as a list of one, which
  // is why front() below is the whole result. The check runs first, so a refused invitation is
  // never issued.
  auto invites = checkInvites(ctx, inviter, {{email, roleFromBody(request.body, "role")}}, false);
  auto issued = issueInvites(ctx, inviter, invites);
  return {201, {{"message", "Convite enviado com sucesso."}, {"invite", invitationRecord(ctx, issued.front())}}};
}

// An open link anyone signed in can use to join, until it expires or is revoked.
Reply createInviteLink(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto inviter = requireAdmin(ctx, caller.user.id, http::requireId(request.body, "enterprise_id"));
  auto role = roleFromBody(request.body, "role");
  // Whoever holds the link gets its role, so an owner link would hand ownership to anyone it is
  // passed on to.
  if (role == store::Role::Owner) throw ApiError::invalidField("role", "Um link de convite não pode criar proprietários.");
  // The nullopt stands where an email address would be; its absence is what makes this an open
  // link.
  auto issued = ctx.invitations.create(
      {inviter.enterprise.id, std::nullopt, role, caller.user.id, ctx.config.invitationLifetimeSeconds});
  auto record = invitationRecord(ctx, issued.invitation);
  // The token comes back from create beside the invitation and is not passed to invitationRecord,
  // so the link has to be put together here.
  record["link"] = ctx.config.clientUrl + "/invite/" + issued.token;
  return {201, {{"message", "Link de convite criado."}, {"invite", record}, {"link", record["link"]}}};
}

Reply invitationsOfEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto admin = requireAdmin(ctx, caller.user.id, request.idParam("enterprise_id"));
  nlohmann::json list = nlohmann::json::array();
  for (const auto& invitation : ctx.invitations.ofEnterprise(admin.enterprise.id))
    list.push_back(invitationRecord(ctx, invitation));
  return {200, {{"invites", list}}};
}

// An invitation of an enterprise the caller manages.
std::pair<store::Invitation, MemberOf> managedInvitation(ServiceContext& ctx, const ApiRequest& request,
                                                         std::int64_t callerId) {
  // The enterprise is taken from the stored invitation, not from the request, so managing one
  // enterprise gives no hold over another's invitations. An unknown uuid is a 404 before any
  // rights are checked.
  auto invitation = ctx.invitations.findByUuid(request.param("uuid"));
  if (!invitation) throw ApiError::notFound("Convite não encontrado.");
  auto admin = requireAdmin(ctx, callerId, invitation->enterpriseId);
  return {*invitation, admin};
}

Reply resendInvitation(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto [invitation, admin] = managedInvitation(ctx, request, caller.user.id);
  // An open link has no address to mail. The stored status is compared rather than
  // effectiveStatus, so an invitation whose time has run out can still be renewed while it is
  // stored as pending.
  if (invitation.isOpenLink() || invitation.status != "pending")
    throw ApiError(422, "Este convite não pode ser reenviado.");
  // The mail is sent before the commit: if sending throws, the commit is never reached and the
  // renewal does not stand without its mail. The live notice waits until after the commit, so a
  // page that reacts to it finds the renewed invitation.
  store::Transaction transaction(ctx.db);
  auto renewed = ctx.invitations.renew(invitation.id, ctx.config.invitationLifetimeSeconds);
  sendEnterpriseInvitationMail(ctx, renewed.invitation, renewed.token, admin.enterprise);
  transaction.commit();
  announceInvitation(ctx, renewed.invitation, admin.enterprise);
  return {200, {{"message", "Convite reenviado."}, {"invite", invitationRecord(ctx, renewed.invitation)}}};
}

Reply revokeInvitation(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto [invitation, admin] = managedInvitation(ctx, request, caller.user.id);
  // The result of close decides, not the status read earlier, so an invitation accepted in the
  // meantime gives a 422 instead of a false success.
  if (!ctx.invitations.close(invitation.id, "revoked")) throw ApiError(422, "Este convite já não está pendente.");
  return {200, {{"message", "Convite revogado."}}};
}

// Must run after acceptInvitation, since the membership is dereferenced directly. The user is read
// again because the one passed in was loaded before joining.
nlohmann::json joinedAnswer(ServiceContext& ctx, const Joined& joined, const store::User& user) {
  auto enterprise = enterpriseOfUserRecord(ctx.config, {joined.enterprise, *ctx.enterprises.membership(joined.enterprise.id, user.id)}, true);
  return {
      {"message", "Convite aceito com sucesso!"},
      {"success", true},
      {"invite_accepted", true},
      {"invited_enterprise", enterprise},
      {"enterprise", enterprise},
      {"role", roleRecord(joined.role, joined.enterprise.id)},
      {"user", userRecord(ctx, *ctx.users.findById(user.id))},
  };
}

Reply acceptByUuid(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto invitation = invitationForUser(ctx, request.param("uuid"), caller.user);
  // The acceptance is an argument, so it has finished before joinedAnswer looks up the new
  // membership.
  return {200, joinedAnswer(ctx, acceptInvitation(ctx, invitation, caller.user), caller.user)};
}

// The caller's own pending invitation to an enterprise.
Reply acceptByEnterprise(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  if (auto userId = request.body.find("user_id"); userId != request.body.end() && !userId->is_null() &&
                                                  http::idFromJson(*userId) != caller.user.id)
    throw ApiError::forbidden("Você só pode aceitar os seus convites.");
  auto enterpriseId = http::requireId(request.body, "enterprise_id");
  // The search uses the caller's own email address, so the body can choose the enterprise but not
  // the person. An invitation that is no longer usable gets the same 404 as none at all.
  auto invitation = ctx.invitations.pendingFor(enterpriseId, caller.user.email);
  if (!invitation || !invitation->isUsable(store::nowEpochSeconds()))
    throw ApiError::notFound("Não há convite pendente desta empresa para você.");
  return {200, joinedAnswer(ctx, acceptInvitation(ctx, *invitation, caller.user), caller.user)};
}

Reply rejectInvitation(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto invitation = invitationForUser(ctx, request.param("uuid"), caller.user);
  // An open link is not addressed to one person, and closing it would end it for everyone else.
  if (invitation.isOpenLink()) throw ApiError(422, "Um link de convite não precisa ser recusado.");
  if (!ctx.invitations.close(invitation.id, "cancelled")) throw ApiError(422, "Este convite já não está pendente.");
  return {200, {{"message", "Convite recusado."}}};
}

// What the invitation page shows before anyone accepts: open to the holder of the link's
// token; by the listed uuid only to the addressee.
Reply invitationPreview(ServiceContext& ctx, ApiRequest& request) {
  const auto& key = request.param("uuid");
  // The path value is tried as a token first. Keys over 128 bytes skip both lookups and end in the
  // 404 below.
  auto invitation = key.size() <= 128 ? ctx.invitations.findByToken(key) : std::nullopt;
  if (!invitation) {
    auto caller = optionalUser(ctx, request);
    auto byUuid = key.size() <= 128 ? ctx.invitations.findByUuid(key) : std::nullopt;
    // The uuid counts only for a signed-in user with the invited address; open links have no
    // address and so never match here. A mismatch gives the same 404 as an unknown key.
    if (caller && byUuid && byUuid->email && sameEmail(*byUuid->email, caller->user.email)) invitation = byUuid;
  }
  if (!invitation) throw ApiError::notFound("Convite não encontrado.");
  auto enterprise = ctx.enterprises.findById(invitation->enterpriseId);
  if (!enterprise) throw ApiError::notFound("Empresa não encontrada.");
  auto notice = invitationNotice(ctx, *invitation, *enterprise);
  notice["email"] = invitation->email ? nlohmann::json(*invitation->email) : nlohmann::json(nullptr);
  // Judged against the present time, so an invitation that has run out is shown that way.
  notice["status"] = invitation->effectiveStatus(store::nowEpochSeconds());
  notice["is_open_link"] = invitation->isOpenLink();
  // For an open link the left side is false, so no address is looked up.
  notice["has_account"] = invitation->email && ctx.users.findByEmail(*invitation->email).has_value();
  return {200, notice};
}

Reply inviteNotifications(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  if (auto it = request.query.find("user_id"); it != request.query.end() && !it->second.empty() &&
                                               http::parsePositiveId(it->second) != caller.user.id)
    throw ApiError::forbidden("Você só pode ver os seus convites.");
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [invitation, enterprise] : pendingInvitationsOf(ctx, caller.user))
    list.push_back(invitationNotice(ctx, invitation, enterprise));
  return {200, {{"invites", list}}};
}

}  // namespace

void registerInvitationEndpoints(http::Router& router, ServiceContext& ctx) {
  // The lambdas hold the context by reference, so it must outlive the router.
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  router.add(verb::post, "/enterprise/invite-user", bind(inviteByEmail));
  router.add(verb::post, "/enterprise/invite-link", bind(createInviteLink));
  router.add(verb::get, "/enterprise/invitations/{enterprise_id}", bind(invitationsOfEnterprise));
  router.add(verb::post, "/enterprise/invitation/{uuid}/resend", bind(resendInvitation));
  router.add(verb::delete_, "/enterprise/invitation/{uuid}/cancel", bind(revokeInvitation));
  router.add(verb::post, "/enterprise/accept-invite", bind(acceptByEnterprise));
  // Two paths lead to the same handler, so a change to acceptByUuid affects both.
  router.add(verb::post, "/enterprise/accept-invite-by-uuid/{uuid}", bind(acceptByUuid));
  router.add(verb::post, "/users/accept-invite/{uuid}", bind(acceptByUuid));
  router.add(verb::post, "/users/reject-invite/{uuid}", bind(rejectInvitation));
  // Despite its name, {uuid} here may carry the link's token, which invitationPreview tries first.
  router.add(verb::get, "/enterprise/enjoy-by-mail/{uuid}", bind(invitationPreview));
  router.add(verb::get, "/enterprise/invite-notification", bind(inviteNotifications));
}

}  // namespace zibo::api
