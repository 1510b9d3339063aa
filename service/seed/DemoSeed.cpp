#include "seed/DemoSeed.h"

#include "security/Password.h"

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

}  // namespace

DemoData ensureDemoData(api::ServiceContext& ctx, const std::string& password) {
  DemoData data;
  data.enterpriseName = kEnterpriseName;

  std::string hash;
  std::vector<store::User> users;
  for (const auto& person : kPeople) {
    auto user = ctx.users.findByEmail(person.email);
    if (!user) {
      if (hash.empty()) hash = security::hashPassword(password);
      store::NewUser fresh{person.name, person.email, hash, person.color, "pt-BR", true};
      user = ctx.users.create(fresh);
      data.created = true;
    }
    users.push_back(*user);
    data.accounts.push_back({store::roleName(person.role), person.name, person.email});
  }

  const auto& owner = users.front();
  std::optional<store::Enterprise> enterprise;
  for (const auto& entry : ctx.enterprises.enterprisesOf(owner.id))
    if (entry.enterprise.name == kEnterpriseName && entry.enterprise.userId == owner.id) enterprise = entry.enterprise;
  if (!enterprise) {
    enterprise = ctx.enterprises.create({kEnterpriseName, "Empresa de demonstração", "roxo", owner.id});
    for (std::size_t i = 1; i < users.size(); ++i)
      ctx.enterprises.addMember(enterprise->id, users[i].id, kPeople[i].role);
    data.created = true;
  }
  data.enterpriseUuid = enterprise->uuid;
  return data;
}

std::string describeDemoData(const DemoData& data, const std::string& password) {
  std::ostringstream out;
  out << "Demo enterprise \"" << data.enterpriseName << "\" (" << data.enterpriseUuid << ")\n";
  out << "Demo accounts (password: " << password << "):\n";
  for (const auto& account : data.accounts)
    out << "  " << std::left << std::setw(8) << account.role << ' ' << std::setw(14) << account.name << ' '
        << account.email << '\n';
  if (!data.created) out << "(already present in this database; their passwords were not changed)\n";
  return out.str();
}

}  // namespace zibo::seed
