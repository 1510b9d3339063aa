#include "seed/DemoSeed.h"

#include "security/Password.h"
#include "store/Transaction.h"

#include <iomanip>
#include <sstream>

namespace zibo::seed {

namespace {

struct Person {
  store::Role role;
  const char* name;
  const char* email;
  const char* color;
};

constexpr Person kPeople[] = {
    {store::Role::Owner, "Ana Dona", "dona@zibo.test", "roxo"},
    {store::Role::Manager, "Bruno Gerente", "gerente@zibo.test", "azul"},
    {store::Role::Member, "Carla Membro", "membro@zibo.test", "verde"},
};
constexpr const char* kEnterpriseName = "Zibo Demo";

// A second enterprise, connected to the first, that has invited Carla to join it.
constexpr Person kPartnerOwner = {store::Role::Owner, "Diego Parceiro", "parceiro@zibo.test", "laranja"};
constexpr const char* kPartnerName = "Parceira Demo";

store::User ensureUser(api::ServiceContext& ctx, const Person& person, const std::string& password, std::string& hash,
                       bool& created) {
  if (auto user = ctx.users.findByEmail(person.email)) return *user;
  if (hash.empty()) hash = security::hashPassword(password);
  created = true;
  return ctx.users.create({person.name, person.email, hash, person.color, "pt-BR", true});
}

std::optional<store::Enterprise> ownedEnterprise(api::ServiceContext& ctx, const store::User& owner, const char* name) {
  for (const auto& entry : ctx.enterprises.enterprisesOf(owner.id))
    if (entry.enterprise.name == name && entry.enterprise.userId == owner.id) return entry.enterprise;
  return std::nullopt;
}

// The partner enterprise, its connection with the demo enterprise (Bruno shared), and a
// pending invitation for Carla.
void ensurePartner(api::ServiceContext& ctx, const store::Enterprise& demo, const std::vector<store::User>& team,
                   const std::string& password, std::string& hash, DemoData& data) {
  auto partnerOwner = ensureUser(ctx, kPartnerOwner, password, hash, data.created);
  data.accounts.push_back({store::roleName(kPartnerOwner.role), kPartnerOwner.name, kPartnerOwner.email});
  if (ownedEnterprise(ctx, partnerOwner, kPartnerName)) return;
  store::Transaction transaction(ctx.db);
  auto partner = ctx.enterprises.create({kPartnerName, "Empresa parceira de demonstração", "laranja", partnerOwner.id});
  auto connection = ctx.connections.connect(demo.id, partner.id, demo.userId);
  ctx.connections.share(connection.id, demo.id, team[1].id);
  ctx.invitations.create({partner.id, team[2].email, store::Role::Member, partnerOwner.id,
                          ctx.config.invitationLifetimeSeconds});
  transaction.commit();
  data.created = true;
}

}  // namespace

DemoData ensureDemoData(api::ServiceContext& ctx, const std::string& password) {
  DemoData data;
  data.enterpriseName = kEnterpriseName;

  std::string hash;
  std::vector<store::User> users;
  for (const auto& person : kPeople) {
    users.push_back(ensureUser(ctx, person, password, hash, data.created));
    data.accounts.push_back({store::roleName(person.role), person.name, person.email});
  }

  const auto& owner = users.front();
  auto enterprise = ownedEnterprise(ctx, owner, kEnterpriseName);
  if (!enterprise) {
    enterprise = ctx.enterprises.create({kEnterpriseName, "Empresa de demonstração", "roxo", owner.id});
    for (std::size_t i = 1; i < users.size(); ++i)
      ctx.enterprises.addMember(enterprise->id, users[i].id, kPeople[i].role);
    data.created = true;
  }
  data.enterpriseUuid = enterprise->uuid;
  ensurePartner(ctx, *enterprise, users, password, hash, data);
  return data;
}

std::string describeDemoData(const DemoData& data, const std::string& password) {
  std::ostringstream out;
  out << "Demo enterprise \"" << data.enterpriseName << "\" (" << data.enterpriseUuid << ")\n";
  out << "Demo accounts (password: " << password << "):\n";
  for (const auto& account : data.accounts)
    out << "  " << std::left << std::setw(8) << account.role << ' ' << std::setw(14) << account.name << ' '
        << account.email << '\n';
  out << "Carla has an invitation from \"" << kPartnerName << "\" waiting on the enterprises page; \"" << kPartnerName
      << "\" is connected to \"" << data.enterpriseName << "\".\n";
  if (!data.created) out << "(already present in this database; their passwords were not changed)\n";
  return out.str();
}

}  // namespace zibo::seed
