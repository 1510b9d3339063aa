/*
 * Carries an invitation from a requested address to a membership. On the sending side,
 * issueInvites trusts its list, so that list has to come out of checkInvites first. On the
 * receiving side, invitationForUser judges the key, the address and the status, and
 * acceptInvitation relies on that without comparing addresses again. The functions keep no state
 * of their own: everything passes through the stores in `ctx`, and a refusal is thrown as an
 * ApiError.
 */
#include "api/enterprises/Invitations.h"

#include "api/Records.h"
#include "api/enterprises/InvitationMail.h"
#include "api/notifications/Notify.h"
#include "http/Input.h"
#include "store/Transaction.h"
#include "store/Clock.h"

#include <algorithm>
#include <set>

namespace zibo::api {

using http::ApiError;

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string lowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Managers bring in members and managers; only owners make owners.
bool mayGiveRole(const MemberOf& inviter, store::Role role) {
  // The role matters only for an inviter who is not an owner: an admin asking for Owner gets
  // false, and someone who is neither gets false for every role.
  return inviter.isOwner() || (inviter.isAdmin() && role != store::Role::Owner);
}

}  // namespace

bool sameEmail(const std::string& a, const std::string& b) { return lowerAscii(a) == lowerAscii(b); }

// A missing role and an empty string both give Member. The name is lower-cased before the lookup,
// so "Owner" is read as "owner".
store::Role roleFromBody(const nlohmann::json& body, const std::string& field) {
  auto name = http::optionalString(body, field, 16);
  if (!name || name->empty()) return store::Role::Member;
  auto role = store::roleFromName(lowerAscii(*name));
  if (!role) throw ApiError::invalidField(field, "O papel deve ser owner, manager ou member.");
  return *role;
}

// One bad address throws and refuses the whole list; only `skipPending` drops single entries. The
// result keeps the order and spelling of the input, and can be empty when every address was
// skipped.
std::vector<InviteRequest> checkInvites(ServiceContext& ctx, const MemberOf& inviter,
                                        const std::vector<InviteRequest>& wanted, bool skipPending) {
  // Comes before the loop, so an oversized list costs no lookups: 50 entries pass, 51 are refused.
  if (wanted.size() > kMaxInvitesPerRequest)
    throw ApiError::invalidField("invites", "Envie no máximo " + std::to_string(kMaxInvitesPerRequest) +
                                                " convites por vez.");
  std::set<std::string> seen;
  std::vector<InviteRequest> out;
  const auto now = store::nowEpochSeconds();
  for (const auto& invite : wanted) {
    if (!http::looksLikeEmail(invite.email))
      throw ApiError::invalidField("email", "E-mail inválido: " + invite.email.substr(0, 254));
    if (!seen.insert(lowerAscii(invite.email)).second)
      throw ApiError::invalidField("email", "E-mail repetido na lista: " + invite.email);
    if (!mayGiveRole(inviter, invite.role))
      throw ApiError::forbidden("Apenas proprietários podem convidar outros proprietários.");
    if (auto user = ctx.users.findByEmail(invite.email);
        user && ctx.enterprises.membership(inviter.enterprise.id, user->id))
      throw ApiError::invalidField("email", "Este usuário já faz parte da empresa: " + invite.email);
    // A pending invitation that is no longer usable does not block a new one to the same address.
    if (auto pending = ctx.invitations.pendingFor(inviter.enterprise.id, invite.email);
        pending && pending->isUsable(now)) {
      // Reached only after the format, duplicate, role and membership checks, so an address that
      // is skipped must still pass those.
      if (skipPending) continue;
      throw ApiError(422, "Já existe um convite pendente para este e-mail.",
                     {{"error", "Já existe um convite pendente para este e-mail."},
                      {"errors", {{"email", {"Já existe um convite pendente para este e-mail."}}}}});
    }
    out.push_back(invite);
  }
  return out;
}

std::vector<store::Invitation> issueInvites(ServiceContext& ctx, const MemberOf& inviter,
                                            const std::vector<InviteRequest>& invites) {
  std::vector<store::Invitation> out;
  {
    // An invitation exists only if its e-mail went out too.
    store::Transaction transaction(ctx.db);
    for (const auto& invite : invites) {
      auto issued = ctx.invitations.create({inviter.enterprise.id, invite.email, invite.role,
                                            inviter.membership.userId, ctx.config.invitationLifetimeSeconds});
      // `issued.token` is used here and then dropped: `out` keeps only the invitation, so nothing
      // later in this function can rebuild the link.
      sendEnterpriseInvitationMail(ctx, issued.invitation, issued.token, inviter.enterprise);
      out.push_back(issued.invitation);
    }
    transaction.commit();
  }
  // Runs after the commit, so nobody is told live about an invitation that a later failure in the
  // loop would have undone.
  for (const auto& invitation : out) announceInvitation(ctx, invitation, inviter.enterprise);
  return out;
}

// Returns silently for an invitation without an address and for an address without an account.
// Otherwise the user gets both a notification and an event on their own channel.
void announceInvitation(ServiceContext& ctx, const store::Invitation& invitation, const store::Enterprise& enterprise) {
  if (!invitation.email) return;
  auto user = ctx.users.findByEmail(*invitation.email);
  if (!user) return;
  notifyInvitation(ctx, invitation, user->id, enterprise);
  ctx.broadcaster.publish({userChannel(user->id)}, "user.invite.received",
                          {{"data", invitationNotice(ctx, invitation, enterprise)}});
}

store::Invitation invitationForUser(ServiceContext& ctx, const std::string& key, const store::User& user) {
  // An empty or overlong key gets the same 404 as an unknown one, before any lookup.
  if (key.empty() || key.size() > 128) throw ApiError::notFound("Convite não encontrado.");
  auto invitation = ctx.invitations.findByUuid(key);
  // Fixed before the token lookup, so it records how the key was matched. If the token finds
  // nothing either, it stays true and the null test below refuses the key.
  const bool byToken = !invitation;
  if (byToken) invitation = ctx.invitations.findByToken(key);
  // An open link is a bearer credential: only its token opens it, never the listed uuid.
  if (!invitation || (invitation->isOpenLink() && !byToken)) throw ApiError::notFound("Convite não encontrado.");
  if (invitation->email && !sameEmail(*invitation->email, user.email))
    throw ApiError::forbidden("Este convite foi enviado para outro e-mail.");
  // Anyone can sign up with any address: without the e-mailed token, only a confirmed address
  // shows that the invitation reached this account.
  if (invitation->email && !byToken && !user.emailVerifiedAt)
    throw ApiError::forbidden("Confirme seu e-mail antes de aceitar este convite.");
  // Asked with the current time because expiry depends on the clock. Any status other than the
  // three named here is answered as cancelled.
  const auto status = invitation->effectiveStatus(store::nowEpochSeconds());
  if (status == "accepted") throw ApiError(422, "Este convite já foi usado.");
  if (status == "expired") throw ApiError(422, "Este convite expirou. Peça um novo convite.");
  if (status != "pending") throw ApiError(422, "Este convite foi cancelado.");
  if (!ctx.enterprises.findById(invitation->enterpriseId)) throw ApiError::notFound("Empresa não encontrada.");
  return *invitation;
}

// For someone who already belongs, only the current enterprise changes and an e-mail invitation is
// closed: a Member who accepts an invitation as Manager stays Member, and the result says Member.
Joined acceptInvitation(ServiceContext& ctx, const store::Invitation& invitation, const store::User& user) {
  auto enterprise = ctx.enterprises.findById(invitation.enterpriseId);
  if (!enterprise) throw ApiError::notFound("Empresa não encontrada.");
  auto existing = ctx.enterprises.membership(enterprise->id, user.id);
  {
    store::Transaction transaction(ctx.db);
    if (!existing) ctx.enterprises.addMember(enterprise->id, user.id, invitation.role);
    // Open links are not closed, so the next person can use them. When close() reports false, the
    // throw leaves before the commit and the membership added above is not kept.
    if (!invitation.isOpenLink() && !ctx.invitations.close(invitation.id, "accepted", user.id))
      throw ApiError(409, "Este convite já foi usado.");
    ctx.users.setCurrentEnterprise(user.id, enterprise->id);
    transaction.commit();
  }
  // Waits for the commit, and is skipped when the member list did not grow.
  if (!existing) announceMembersChanged(ctx, enterprise->id, user.id, "joined");
  return {*enterprise, existing ? existing->role : invitation.role};
}

std::vector<std::pair<store::Invitation, store::Enterprise>> pendingInvitationsOf(ServiceContext& ctx,
                                                                                 const store::User& user) {
  std::vector<std::pair<store::Invitation, store::Enterprise>> out;
  // The entries lead to acceptance by uuid, which invitationForUser refuses for an unconfirmed
  // address.
  if (!user.emailVerifiedAt) return out;
  for (auto& invitation : ctx.invitations.usableForEmail(user.email, store::nowEpochSeconds())) {
    if (ctx.enterprises.membership(invitation.enterpriseId, user.id)) continue;
    // An invitation whose enterprise can no longer be found is left out rather than failing the
    // whole list.
    if (auto enterprise = ctx.enterprises.findById(invitation.enterpriseId))
      out.emplace_back(std::move(invitation), std::move(*enterprise));
  }
  return out;
}

// The status is worked out when the record is built, so the same invitation can read differently
// later. `email` is null when the invitation has no address.
nlohmann::json invitationRecord(ServiceContext&, const store::Invitation& i) {
  return {
      {"uuid", i.uuid},
      {"email", i.email ? nlohmann::json(*i.email) : nlohmann::json(nullptr)},
      {"kind", i.isOpenLink() ? "link" : "email"},
      {"role", store::roleName(i.role)},
      {"status", i.effectiveStatus(store::nowEpochSeconds())},
      {"sender_name", i.senderName},
      {"created_at", i.createdAt},
      {"expires_at", store::formatTimestamp(i.expiresAt)},
      {"enterprise_id", i.enterpriseId},
  };
}

// Also the payload of the live event in announceInvitation. The uuid and the sender's name each
// appear under two keys, which must stay equal.
nlohmann::json invitationNotice(ServiceContext& ctx, const store::Invitation& i, const store::Enterprise& enterprise) {
  return {
      {"uuid", i.uuid},
      {"invite_uuid", i.uuid},
      {"role", store::roleName(i.role)},
      {"enterprise_id", enterprise.id},
      {"enterprise_name", enterprise.name},
      {"enterprise", enterpriseBadge(ctx.config, enterprise)},
      {"sender_name", i.senderName},
      {"user", {{"name", i.senderName}}},
      {"created_at", i.createdAt},
      {"expires_at", store::formatTimestamp(i.expiresAt)},
  };
}

// The token only confirms the address here; joining the enterprise still takes acceptInvitation.
// The two extras are independent, and either may be absent.
void honourSignUpInvitations(ServiceContext& ctx, const store::User& user, const nlohmann::json& body) {
  const auto now = store::nowEpochSeconds();
  // The account exists already: a malformed extra is ignored rather than failing the sign-up.
  auto text = [&body](const char* field) -> std::string {
    auto it = body.find(field);
    // is_string() has to come before get_ref, which throws on another type. A value of 129
    // characters becomes an empty string and counts as absent.
    return it != body.end() && it->is_string() && it->get_ref<const std::string&>().size() <= 128 ? it->get<std::string>()
                                                                                                 : std::string();
  };
  if (auto token = text("token"); !token.empty()) {
    auto invitation = ctx.invitations.findByToken(token);
    // An open link carries no address, so its token proves nothing about this user. An invitation
    // that is no longer usable confirms nothing either.
    if (invitation && invitation->email && sameEmail(*invitation->email, user.email) && invitation->isUsable(now))
      ctx.users.markEmailVerified(user.id);
  }
  std::optional<std::string> connectionInvite;
  if (auto uuid = text("invite_connection_uuid"); !uuid.empty()) {
    auto invite = ctx.connections.findInvite(uuid);
    if (invite && sameEmail(invite->email, user.email) && invite->isUsable(now)) connectionInvite = invite->uuid;
  }
  // Runs for every sign-up that gets this far, with an empty value when no connection invitation
  // matched.
  ctx.onboardings.start(user.id, connectionInvite);
}

}  // namespace zibo::api
