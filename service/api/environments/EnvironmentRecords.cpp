/*
 * Builds the JSON the client reads for environments, members and folders. A record starts from the
 * fields shared by all readers; the viewer's role, preferences, star and folder are then laid over
 * it, and the full record adds field visibility and pipelines. The realtime record reuses the
 * shared part alone, so the split between the two must hold. Folder paths and trees are resolved
 * from an index of one viewer's folders, loaded once per request step and passed in.
 */
#include "api/environments/EnvironmentRecords.h"

#include "api/Records.h"
#include "api/environments/EnvironmentInput.h"

#include <algorithm>

namespace zibo::api {

namespace {

// Missing text is sent as null, which the client can tell from an empty string.
nlohmann::json optionalText(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// Folders from the root down to the one holding the environment.
nlohmann::json breadcrumbOf(const FolderIndex& folders, std::optional<std::int64_t> folderId) {
  // Collected from the inside out, then reversed below: folder 7 inside folder 3 gives [7, 3] here
  // and 3, 7 in the answer. The pointers stay valid because the index is not changed meanwhile.
  std::vector<const store::Folder*> path;
  // The size bound ends the walk if parents ever form a loop.
  for (auto id = folderId; id && path.size() <= folders.size();) {
    auto it = folders.find(*id);
    // A parent missing from the index cuts the trail, which then starts at the topmost folder
    // found.
    if (it == folders.end()) break;
    path.push_back(&it->second);
    id = it->second.parentId;
  }
  nlohmann::json out = nlohmann::json::array();
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    out.push_back({{"id", (*it)->id}, {"name", (*it)->name}, {"type", "FOLDER"}});
  return out;
}

// A card opens in the member's choice, else in the sidebar; thumbnails in theirs, else none.
std::string cardPanelSizeOf(const std::optional<store::EnvironmentMembership>& own) {
  // The conditional yields a temporary whose life the const reference extends. A non-member has no
  // preference, and a stored value outside the three known sizes also falls back to "sidebar".
  const auto& size = own ? own->cardPanelSize : std::nullopt;
  return size && (*size == "sidebar" || *size == "modal" || *size == "full") ? *size : "sidebar";
}

// Same rule as cardPanelSizeOf, but with null as the fallback.
nlohmann::json annexGridSizeOf(const std::optional<store::EnvironmentMembership>& own) {
  const auto& size = own ? own->annexGridSize : std::nullopt;
  return size && (*size == "P" || *size == "M" || *size == "G") ? nlohmann::json(*size) : nlohmann::json(nullptr);
}

// The fields that are the same for everyone who may read the environment.
nlohmann::json sharedFields(const store::Environment& e) {
  // Anything added here also goes out on the enterprise channel through environmentChannelRecord,
  // so no value that depends on the viewer belongs here.
  return {
      {"id", e.id},
      {"uuid", e.uuid},
      {"name", e.name},
      {"photo", e.photo},
      {"color", e.color},
      {"permission", e.permission},
      {"only_member", e.onlyMember ? 1 : 0},
      {"enterprise_id", e.enterpriseId},
      {"user_id", e.userId ? nlohmann::json(*e.userId) : nlohmann::json(nullptr)},
      // Cards come with the board; until then an environment holds none.
      {"total_cards", 0},
      {"cards_count", 0},
      {"created_at", e.createdAt},
      {"updated_at", e.updatedAt},
  };
}

}  // namespace

// Holds one user's folders in one enterprise, so a lookup that fails means the folder is gone or
// not theirs.
FolderIndex folderIndexOf(ServiceContext& ctx, std::int64_t enterpriseId, std::int64_t userId) {
  FolderIndex index;
  for (auto& folder : ctx.environmentSidebars.foldersOf(enterpriseId, userId)) index.emplace(folder.id, std::move(folder));
  return index;
}

ViewerPart viewerPartOf(const store::ViewedEnvironment& viewed, bool enterpriseAdmin) {
  ViewerPart part{viewed.own, std::nullopt, viewed.isFavorite, viewed.folderId};
  // An explicit membership wins over the enterprise role: an administrator added as "view" acts as
  // "view". A reader who is neither gets no acting role, and user_permission becomes null.
  if (viewed.own) part.actingRole = viewed.own->role;
  else if (enterpriseAdmin) part.actingRole = "owner";
  return part;
}

nlohmann::json environmentSummary(const store::Environment& environment, const ViewerPart& viewer,
                                  const FolderIndex& folders) {
  auto out = sharedFields(environment);
  // A folder of the viewer's that is gone (or not theirs) leaves the environment at the root.
  const bool placed = viewer.folderId && folders.contains(*viewer.folderId);
  // The same `placed` decides both folder_id and breadcrumb, so an environment shown at the root
  // has an empty trail.
  out["folder_id"] = placed ? nlohmann::json(*viewer.folderId) : nlohmann::json(nullptr);
  out["breadcrumb"] = breadcrumbOf(folders, placed ? viewer.folderId : std::nullopt);
  if (viewer.actingRole) {
    // An administrator without a membership has a role but no preferences, so both sizes are null
    // while role_environment is "owner".
    out["user_permission"] = {{"role_environment", *viewer.actingRole},
                              {"card_painel_size", viewer.own ? optionalText(viewer.own->cardPanelSize) : nullptr},
                              {"annex_grid_size", viewer.own ? optionalText(viewer.own->annexGridSize) : nullptr}};
  } else {
    out["user_permission"] = nullptr;
  }
  out["user_preferences"] = viewer.own ? nlohmann::json({{"card_painel_size", optionalText(viewer.own->cardPanelSize)},
                                                         {"annex_grid_size", optionalText(viewer.own->annexGridSize)}})
                                       : nlohmann::json(nullptr);
  // The nested objects above carry the stored preferences as they are; these top-level values are
  // resolved with fallbacks, ready for use.
  out["card_painel_size"] = cardPanelSizeOf(viewer.own);
  out["annex_grid_size"] = annexGridSizeOf(viewer.own);
  out["is_favorite"] = viewer.isFavorite;
  return out;
}

nlohmann::json environmentFieldsRecord(const std::vector<store::FieldVisibility>& visibility) {
  // A field without a stored row shows everywhere, so "BOTH" need not be stored. Rows whose key is
  // not in the native list are ignored, as the loop follows that list.
  auto optionOf = [&](std::string_view key) -> std::string {
    auto it = std::find_if(visibility.begin(), visibility.end(), [&](const auto& v) { return v.field == key; });
    return it == visibility.end() ? "BOTH" : it->viewOption;
  };
  nlohmann::json native = nlohmann::json::array();
  for (const auto& field : nativeFields())
    native.push_back({{"key", field.key}, {"label", field.label}, {"view_option", optionOf(field.key)}});
  // Custom fields come with the inputs of each environment.
  return {{"native_fields", native}, {"custom_fields", nlohmann::json::array()}};
}

// Gathers for one environment the same parts that a viewer's lists receive, so the summary inside
// the full record comes from the same code and cannot drift from them.
nlohmann::json environmentRecord(ServiceContext& ctx, const store::Environment& environment, const MemberOf& viewer) {
  const auto userId = viewer.membership.userId;
  store::ViewedEnvironment viewed{environment, ctx.environments.membershipOf(environment.id, userId),
                                  ctx.environmentSidebars.isFavorite(userId, environment.id),
                                  ctx.environmentSidebars.folderOf(userId, environment.id)};
  const auto folders = folderIndexOf(ctx, environment.enterpriseId, userId);
  auto out = environmentSummary(environment, viewerPartOf(viewed, viewer.isAdmin()), folders);

  const auto visibility = ctx.environments.fieldVisibility(environment.id);
  out["fields"] = environmentFieldsRecord(visibility);
  nlohmann::json older = nlohmann::json::array();
  // The same list under an older shape, with `field` in place of `key`. It is derived from the new
  // one, so the two agree.
  for (const auto& entry : out["fields"]["native_fields"])
    older.push_back({{"field", entry["key"]}, {"view_option", entry["view_option"]}});
  out["fields_visibility"] = older;

  nlohmann::json pipelines = nlohmann::json::array();
  for (const auto& p : ctx.environments.pipelinesOf(environment.id)) {
    pipelines.push_back({{"id", p.id}, {"uuid", p.uuid}, {"name", p.name}, {"color", p.color}, {"photo", p.photo},
                         {"sort", p.sort}, {"environment_id", environment.id}});
  }
  out["pipelines"] = pipelines;
  return out;
}

nlohmann::json environmentChannelRecord(ServiceContext& ctx, const store::Environment& environment) {
  // The channel reaches enterprise members who may not read this environment, so this return must
  // stay ahead of sharedFields.
  if (!environment.isPublic() || environment.deletedAt) return {{"id", environment.id}, {"uuid", environment.uuid}};
  auto out = sharedFields(environment);
  out["fields"] = environmentFieldsRecord(ctx.environments.fieldVisibility(environment.id));
  return out;
}

nlohmann::json environmentMemberRecord(const ServiceConfig& config, const store::EnvironmentMember& member) {
  const auto& own = member.membership;
  return {
      // Members are named by their user id: removing one sends it.
      {"id", own.userId},
      {"user_id", own.userId},
      {"user", memberUserRecord(config, own.userId, member.name, member.email, member.profilePhotoPath, member.color)},
      {"role_environment", own.role},
  };
}

namespace {

// Recurses down the tree. Each id in `childrenOf` must be in `folders`, as at() throws otherwise;
// `depth` counts the levels passed.
nlohmann::json folderNodeAt(const FolderTree& tree, const store::Folder& folder, std::size_t depth) {
  nlohmann::json environments = nlohmann::json::array();
  // Folders without environments or subfolders have no map entry and answer empty arrays.
  if (auto it = tree.environmentsOf.find(folder.id); it != tree.environmentsOf.end())
    for (const auto& summary : it->second) environments.push_back(summary);
  nlohmann::json children = nlohmann::json::array();
  // Stored parents never loop (moves into a descendant are refused); a damaged file that did
  // would stop here rather than run away.
  if (auto it = tree.childrenOf.find(folder.id); it != tree.childrenOf.end() && depth < tree.folders.size())
    for (auto childId : it->second)
      children.push_back({{"folder", folderNodeAt(tree, tree.folders.at(childId), depth + 1)}});
  return {
      {"id", folder.id},
      {"uuid", folder.uuid},
      {"name", folder.name},
      {"emoji", folder.emoji},
      {"parent_id", folder.parentId ? nlohmann::json(*folder.parentId) : nlohmann::json(nullptr)},
      {"enterprise_id", folder.enterpriseId},
      {"user_id", folder.userId},
      {"environments", environments},
      {"children", children},
      {"created_at", folder.createdAt},
      {"updated_at", folder.updatedAt},
  };
}

}  // namespace

// FolderTree refers to the folder index without owning it, so the index must live through this
// call.
nlohmann::json folderNode(const FolderTree& tree, const store::Folder& folder) { return folderNodeAt(tree, folder, 0); }

}  // namespace zibo::api
