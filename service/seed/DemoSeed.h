#pragma once
// Demo data for a newcomer: one enterprise with an owner, a manager and two members, their team
// chats with a scheduled message waiting and one sent, environments public and private with
// the members in different roles and the owner's folders and favourites, and a partner
// enterprise connected to it, with one member shared each way, that has invited a member.
#include "api/ServiceContext.h"

#include <string>
#include <vector>

namespace zibo::seed {

struct DemoAccount {
  std::string role;
  std::string name;
  std::string email;
};

struct DemoData {
  std::string enterpriseName;
  std::string enterpriseUuid;
  std::vector<DemoAccount> accounts;
  bool created = false;  // false when an earlier run had seeded this database
};

// Creates what is missing; existing accounts keep their passwords.
DemoData ensureDemoData(api::ServiceContext& ctx, const std::string& password);

std::string describeDemoData(const DemoData& data, const std::string& password);

}  // namespace zibo::seed
