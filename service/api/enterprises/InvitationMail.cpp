/*
 * Writes the two kinds of invitation mail in English or Portuguese and hands them to the outbox.
 * Each function takes the language from the addressee's account, builds a link on the configured
 * client URL, and fills one mail with readable text plus the same link and ids as data. The link
 * to join an enterprise ends in the token, the one to connect enterprises in the invite's uuid.
 * Exceptions are not caught here, so a failed delivery reaches the caller, which issueInvites
 * needs in order to leave its transaction uncommitted.
 */
#include "api/enterprises/InvitationMail.h"

#include <iostream>

namespace zibo::api {

namespace {

// The addressee's language when they have an account, else Portuguese.
bool writesEnglish(ServiceContext& ctx, const std::string& email) {
  auto user = ctx.users.findByEmail(email);
  // rfind with position 0 tests only the start of the text: "en" and "en-US" count as English,
  // "pt-BR" does not. No account or no stored language gives false.
  return user && user->language && user->language->rfind("en", 0) == 0;
}

std::string roleWord(store::Role role, bool english) {
  switch (role) {
    case store::Role::Owner: return english ? "owner" : "proprietário";
    case store::Role::Manager: return english ? "manager" : "gerente";
    case store::Role::Member: return english ? "member" : "membro";
  }
  // Reached only by a value outside the three cases, which is then worded as a plain member.
  return english ? "member" : "membro";
}

}  // namespace

void sendEnterpriseInvitationMail(ServiceContext& ctx, const store::Invitation& invitation, const std::string& token,
                                  const store::Enterprise& enterprise) {
  // An open link has no address, so there is nobody to write to.
  if (!invitation.email) return;
  const bool english = writesEnglish(ctx, *invitation.email);
  const auto link = ctx.config.clientUrl + "/invite/" + token;
  const auto sender = invitation.senderName.empty() ? std::string(english ? "Someone" : "Alguém") : invitation.senderName;

  store::OutgoingMail mail;
  mail.kind = "enterprise_invitation";
  mail.to = *invitation.email;
  if (english) {
    mail.subject = "You are invited to " + enterprise.name + " on Zibo";
    // The lifetime is kept in seconds and the division drops a part hour: 172800 and 174600 both
    // read as 48.
    mail.text = sender + " invited you to join " + enterprise.name + " as " + roleWord(invitation.role, true) +
                ".\n\nOpen the invitation: " + link + "\n\nThe invitation expires in " +
                std::to_string(ctx.config.invitationLifetimeSeconds / 3600) + " hours.\n";
  } else {
    mail.subject = "Convite para " + enterprise.name + " no Zibo";
    mail.text = sender + " convidou você para entrar em " + enterprise.name + " como " +
                roleWord(invitation.role, false) + ".\n\nAbra o convite: " + link + "\n\nO convite expira em " +
                std::to_string(ctx.config.invitationLifetimeSeconds / 3600) + " horas.\n";
  }
  mail.data = {{"link", link},
               {"token", token},
               {"invitation_uuid", invitation.uuid},
               {"enterprise_uuid", enterprise.uuid}};
  const auto file = ctx.outbox.deliver(mail);
  // The log names the invitation by uuid because the token is what shows that the mail reached its
  // reader.
  std::cerr << "[mail] invitation " << invitation.uuid << " written to the outbox as " << file << '\n';
}

void sendConnectionInvitationMail(ServiceContext& ctx, const store::ConnectionInvite& invite,
                                  const store::Enterprise& sender) {
  const bool english = writesEnglish(ctx, invite.email);
  const auto link = ctx.config.clientUrl + "/connection-invite/" + invite.uuid;
  // Gives "Ana (Acme)" when the sending person is known and just "Acme" when the name is empty.
  const auto who = invite.sentByName.empty() ? sender.name : invite.sentByName + " (" + sender.name + ")";

  store::OutgoingMail mail;
  mail.kind = "connection_invitation";
  mail.to = invite.email;
  if (english) {
    mail.subject = sender.name + " wants to connect with your company on Zibo";
    mail.text = who + " invited your company to connect on Zibo and share members.\n\nOpen the invitation: " + link +
                "\n";
  } else {
    mail.subject = sender.name + " quer se conectar com sua empresa no Zibo";
    mail.text = who + " convidou sua empresa para se conectar no Zibo e compartilhar membros.\n\nAbra o convite: " +
                link + "\n";
  }
  mail.data = {{"link", link}, {"connection_invite_uuid", invite.uuid}};
  const auto file = ctx.outbox.deliver(mail);
  std::cerr << "[mail] connection invitation " << invite.uuid << " written to the outbox as " << file << '\n';
}

}  // namespace zibo::api
