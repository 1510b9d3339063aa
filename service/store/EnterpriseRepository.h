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
  std::optional<std::string> deletedAt;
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
  std::string color;  // the icon colour chosen in this enterprise, else the user's own
};

struct EnterpriseChanges {
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<std::string> links;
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
  void update(std::int64_t id, const EnterpriseChanges& changes);
  void setPhoto(std::int64_t id, const std::string& storedPath);
  void setColor(std::int64_t id, const std::string& color);

  // Deleting keeps the enterprise and its members so that it can be restored.
  void softDelete(std::int64_t id);
  void restore(std::int64_t id);
  // A deleted enterprise deleted at or after `since` (a timestamp).
  std::optional<Enterprise> findDeletedByUuid(const std::string& uuid, const std::string& since);
  // Deleted enterprises, deleted at or after `since`, that the user owned.
  std::vector<Enterprise> deletedOwnedBy(std::int64_t userId, const std::string& since);
  // The role the user held, whether or not the enterprise is deleted.
  std::optional<Role> roleIncludingDeleted(std::int64_t enterpriseId, std::int64_t userId);
  // Whether the user is a member of an enterprise other than `exceptEnterpriseId` (0: any),
  // counting enterprises that were deleted and may still be restored.
  bool hasMembershipIncludingDeleted(std::int64_t userId, std::int64_t exceptEnterpriseId);
  std::int64_t ownerCount(std::int64_t enterpriseId);

  std::optional<Membership> membership(std::int64_t enterpriseId, std::int64_t userId);
  std::vector<EnterpriseOfUser> enterprisesOf(std::int64_t userId);
  std::vector<MemberOfEnterprise> members(std::int64_t enterpriseId);
  void addMember(std::int64_t enterpriseId, std::int64_t userId, Role role);
  void setRole(std::int64_t enterpriseId, std::int64_t userId, Role role);
  void removeMember(std::int64_t enterpriseId, std::int64_t userId);
  void setIconColor(std::int64_t enterpriseId, std::int64_t userId, const std::string& color);

 private:
  Database& db_;
};

}  // namespace zibo::store
