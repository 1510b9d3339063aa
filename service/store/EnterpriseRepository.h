#pragma once
// Enterprises (tenants) and their members with one role each: owner, manager or member.
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct Enterprise {
  std::int64_t id = 0;
  std::string uuid;
  std::string name;
  std::string description;
  std::string photo;
  std::string color;
  std::string links;
  std::int64_t userId = 0;  // the owner who created it
  std::string createdAt;
  std::string updatedAt;
};

enum class Role { Owner, Manager, Member };
const char* roleName(Role role);
std::optional<Role> roleFromName(std::string_view name);

struct Membership {
  std::int64_t enterpriseId = 0;
  std::int64_t userId = 0;
  Role role = Role::Member;
  std::string iconColor;
  bool isDefault = false;
};

struct EnterpriseOfUser {
  Enterprise enterprise;
  Membership membership;
};

struct MemberOfEnterprise {
  std::int64_t userId = 0;
  std::string name;
  std::string email;
  std::string profilePhotoPath;
  Role role = Role::Member;
};

struct NewEnterprise {
  std::string name;
  std::string description;
  std::string color;
  std::int64_t ownerId = 0;
};

class EnterpriseRepository {
 public:
  explicit EnterpriseRepository(Database& db) : db_(db) {}

  // Deleted enterprises are not found.
  std::optional<Enterprise> findById(std::int64_t id);
  std::optional<Enterprise> findByUuid(const std::string& uuid);
  Enterprise create(const NewEnterprise& enterprise);

  std::optional<Membership> membership(std::int64_t enterpriseId, std::int64_t userId);
  std::vector<EnterpriseOfUser> enterprisesOf(std::int64_t userId);
  std::vector<MemberOfEnterprise> members(std::int64_t enterpriseId);
  void addMember(std::int64_t enterpriseId, std::int64_t userId, Role role);
  void setRole(std::int64_t enterpriseId, std::int64_t userId, Role role);
  void removeMember(std::int64_t enterpriseId, std::int64_t userId);
  void setIconColor(std::int64_t enterpriseId, std::int64_t userId, const std::string& color);

  // Whether the user may open the environment: it must belong to the enterprise, and
  // the user is its owner or manager or has been given access to it.
  bool canAccessEnvironment(std::int64_t enterpriseId, std::int64_t environmentId, std::int64_t userId);

 private:
  Database& db_;
};

}  // namespace zibo::store
