#pragma once
// Environments (workspaces of an enterprise) with what belongs to them: their pipelines (the
// ordered columns of the board), their members with a role each, where each card field shows,
// and their views. The creator is the environment's first owner. Deleting one keeps it in the
// trash: deleted environments are found only by findById.
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

// SQL condition on `e` (environments) and `u` (the viewer's environment_users row, left-joined)
// with the parameter :privileged (the viewer owns or manages e's enterprise): whether the viewer
// may read the environment. The same rule as api::decideEnvironmentAccess, for lists.
extern const char* const kViewerReadsEnvironment;

struct Pipeline {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t environmentId = 0;
  std::string name;
  std::string color;
  std::string photo;
  std::int64_t sort = 0;
};

struct Environment {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t enterpriseId = 0;
  std::string name;
  std::string photo;
  std::string color;
  std::string permission;  // "public" or "private"
  bool onlyMember = false;
  std::optional<std::int64_t> userId;  // the creator
  std::string createdAt;
  std::string updatedAt;
  std::optional<std::string> deletedAt;

  bool isPublic() const { return permission != "private"; }
};

struct NewPipeline {
  std::string name;
  std::string color;
  std::string photo;
};

struct NewEnvironment {
  std::int64_t enterpriseId = 0;
  std::int64_t creatorId = 0;
  std::string name;
  std::string photo;
  std::string color;
  std::string permission = "public";
  std::vector<NewPipeline> pipelines;  // in board order
};

// One person's place in an environment.
struct EnvironmentMembership {
  std::int64_t userId = 0;
  std::string role;  // "owner", "complete_access", "edit", "comment", "view"
  std::optional<std::string> cardPanelSize;
  std::optional<std::string> annexGridSize;
};

// A member as the environment's member list shows them.
struct EnvironmentMember {
  EnvironmentMembership membership;
  std::string name;
  std::string email;
  std::string profilePhotoPath;
  std::string color;  // the colour the enterprise shows the person in
};

// An environment a viewer may read, with the viewer's own part in it.
struct ViewedEnvironment {
  Environment environment;
  std::optional<EnvironmentMembership> own;
  bool isFavorite = false;
  std::optional<std::int64_t> folderId;  // the viewer's folder holding it
};

struct FieldVisibility {
  std::string field;
  std::string viewOption;
};

struct EnvironmentChanges {
  std::optional<std::string> name;
  std::optional<std::string> photo;
  std::optional<std::string> color;
  std::optional<std::string> permission;
  std::optional<bool> onlyMember;
};

// The outcome of a change to the member list.
enum class MemberChange { Done, NotMember, AlreadyMember, LastOwner };

class EnvironmentRepository {
 public:
  explicit EnvironmentRepository(Database& db) : db_(db) {}

  // The environment, its pipelines, its board view and the creator's owner role, all or nothing.
  Environment create(const NewEnvironment& environment);
  // Deleted environments too.
  std::optional<Environment> findById(std::int64_t id);
  // Live environments only.
  std::optional<Environment> findByUuid(const std::string& uuid);
  std::vector<Environment> ofEnterprise(std::int64_t enterpriseId);
  std::int64_t liveCount(std::int64_t enterpriseId);

  // The live environments of the enterprise the viewer may read, by name; `search` keeps those
  // whose name contains it (as typed: "%" and "_" are no wildcards).
  std::vector<ViewedEnvironment> readableBy(std::int64_t viewerId, std::int64_t enterpriseId, bool privileged,
                                            const std::string& search = "");

  void update(std::int64_t id, const EnvironmentChanges& changes);
  void softDelete(std::int64_t id);

  std::vector<Pipeline> pipelinesOf(std::int64_t environmentId);

  std::optional<EnvironmentMembership> membershipOf(std::int64_t environmentId, std::int64_t userId);
  // The user's role in the environment ("owner", "edit", …), if any.
  std::optional<std::string> roleOf(std::int64_t environmentId, std::int64_t userId);
  // Members who still belong to the environment's enterprise, by name.
  std::vector<EnvironmentMember> members(std::int64_t environmentId);
  MemberChange addMember(std::int64_t environmentId, std::int64_t userId, const std::string& role);
  // Changing or removing the last owner (of those still in the enterprise) is refused; the check
  // and the change are one transaction, so two owners removing each other leave one.
  MemberChange setRole(std::int64_t environmentId, std::int64_t userId, const std::string& role);
  MemberChange removeMember(std::int64_t environmentId, std::int64_t userId);

  std::vector<FieldVisibility> fieldVisibility(std::int64_t environmentId);
  void setFieldVisibility(std::int64_t environmentId, const std::string& field, const std::string& viewOption);

  // Gives `to` ownership of every environment of the enterprise that `from` owns; returns how
  // many environments that concerned.
  int transferOwnership(std::int64_t enterpriseId, std::int64_t from, std::int64_t to);
  // How many environments of the enterprise have `userId` as their only owner.
  int soleOwnerships(std::int64_t enterpriseId, std::int64_t userId);

 private:
  std::int64_t ownersLeft(std::int64_t environmentId, std::int64_t exceptUserId);
  void touch(std::int64_t environmentId);
  Database& db_;
};

}  // namespace zibo::store
