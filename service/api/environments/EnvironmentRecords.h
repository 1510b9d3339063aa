#pragma once
// The JSON shapes of environments, their members and the folder tree as the client reads them.
#include "api/ServiceContext.h"
#include "api/enterprises/EnterpriseAccess.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace zibo::api {

// One viewer's folders by id, to name the path to an environment.
using FolderIndex = std::unordered_map<std::int64_t, store::Folder>;
FolderIndex folderIndexOf(ServiceContext& ctx, std::int64_t enterpriseId, std::int64_t userId);

// The viewer's part in an environment: their membership, the role they act with (an
// enterprise owner or manager who was not added acts as "owner"), their star and folder.
struct ViewerPart {
  std::optional<store::EnvironmentMembership> own;
  std::optional<std::string> actingRole;
  bool isFavorite = false;
  std::optional<std::int64_t> folderId;
};
ViewerPart viewerPartOf(const store::ViewedEnvironment& viewed, bool enterpriseAdmin);

// An environment as the viewer's lists and tree show it: the whole record but its fields and
// pipelines, which the uuid read brings.
nlohmann::json environmentSummary(const store::Environment& environment, const ViewerPart& viewer,
                                  const FolderIndex& folders);
// The whole record, as the viewer sees it: with the fields' visibility and the pipelines.
nlohmann::json environmentRecord(ServiceContext& ctx, const store::Environment& environment, const MemberOf& viewer);
// What every member of the enterprise may hear of an environment: nothing that differs per
// person, and of a private or deleted one only its `id` and `uuid`.
nlohmann::json environmentChannelRecord(ServiceContext& ctx, const store::Environment& environment);
// `native_fields` and `custom_fields`, each entry with `key`, `label` and `view_option`.
nlohmann::json environmentFieldsRecord(const std::vector<store::FieldVisibility>& visibility);

// One member in the environment's member list.
nlohmann::json environmentMemberRecord(const ServiceConfig& config, const store::EnvironmentMember& member);

// A folder with its environments and subfolders, as the tree shows it.
struct FolderTree {
  const FolderIndex& folders;
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> childrenOf;  // parent → folder ids
  std::unordered_map<std::int64_t, std::vector<nlohmann::json>> environmentsOf;  // folder → summaries
};
nlohmann::json folderNode(const FolderTree& tree, const store::Folder& folder);

}  // namespace zibo::api
