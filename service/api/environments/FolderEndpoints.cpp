/*
 * Serves each person's own sidebar: their folders, where environments sit in them, and the saved
 * order. Folders belong to one user in one enterprise, so handlers settle the caller, the
 * membership and the ownership of any folder named before they write. Most folder changes then
 * rebuild the caller's tree and answer with the folder as it now stands. Moving an environment
 * writes both its folder and the order, in one transaction. Folders missing from the caller's
 * index are treated as the root throughout.
 */
#include "api/environments/FolderEndpoints.h"

#include "api/CurrentUser.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/environments/EnvironmentAccess.h"
#include "api/environments/EnvironmentInput.h"
#include "api/environments/EnvironmentRecords.h"
#include "api/environments/SidebarStyle.h"
#include "http/ApiError.h"
#include "http/BearerAuth.h"
#include "http/Input.h"
#include "store/Transaction.h"

#include <algorithm>
#include <limits>

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

std::optional<std::int64_t> ownFolderOrRoot(ServiceContext& ctx, const nlohmann::json& body, const std::string& field,
                                            std::int64_t enterpriseId, std::int64_t userId) {
  auto it = body.find(field);
  // Absent and null both mean the root; callers that must tell them apart check for the key first,
  // as update does.
  if (it == body.end() || it->is_null()) return std::nullopt;
  const auto id = http::idFromJson(*it);
  auto folder = id ? ctx.environmentSidebars.findFolder(*id) : std::nullopt;
  // An unreadable id, an unknown folder and a folder of another person or enterprise all get the
  // same 422, so the answer does not say which it was.
  if (!folder || folder->userId != userId || folder->enterpriseId != enterpriseId)
    throw ApiError::invalidField(field, "Pasta não encontrada.");
  return folder->id;
}

namespace {

// The caller's folder named in the path: unknown (or of another enterprise than the scope) 404,
// another person's 403.
store::Folder ownFolder(ServiceContext& ctx, const ApiRequest& request, std::int64_t userId, std::int64_t folderId) {
  auto folder = ctx.environmentSidebars.findFolder(folderId);
  if (!folder) throw ApiError::notFound("Pasta não encontrada.");
  // Applies only when the request names an enterprise; an unknown enterprise uuid is answered like
  // an unknown folder.
  if (auto scope = http::tenantScope(request); scope.enterpriseUuid) {
    auto scoped = ctx.enterprises.findByUuid(*scope.enterpriseUuid);
    if (!scoped || scoped->id != folder->enterpriseId) throw ApiError::notFound("Pasta não encontrada.");
  }
  // Membership is checked before ownership, so the 403 below is reached only by members of the
  // folder's enterprise.
  requireMember(ctx, userId, folder->enterpriseId);
  if (folder->userId != userId) throw ApiError::forbidden("Esta pasta é de outra pessoa.");
  return *folder;
}

// Whether `candidate` is `folderId` or lies inside it.
bool isWithin(const FolderIndex& folders, std::optional<std::int64_t> candidate, std::int64_t folderId) {
  // Climbs from the candidate to the root. With 1 holding 2 and 2 holding 3, moving 1 under 3
  // visits 3, 2, 1 and answers true. No candidate means the root, which is never inside a folder.
  // The step bound ends the climb if parents loop.
  for (std::size_t steps = 0; candidate && steps <= folders.size(); ++steps) {
    if (*candidate == folderId) return true;
    auto it = folders.find(*candidate);
    if (it == folders.end()) return false;
    candidate = it->second.parentId;
  }
  return false;
}

// Must run before a new parent is stored: a folder placed under its own descendant would cut that
// branch off from the root.
void requireParentOutside(ServiceContext& ctx, const store::Folder& folder, std::optional<std::int64_t> parentId,
                          const std::string& field) {
  if (isWithin(folderIndexOf(ctx, folder.enterpriseId, folder.userId), parentId, folder.id))
    throw ApiError::invalidField(field, "Uma pasta não pode entrar em si mesma nem numa de suas subpastas.");
}

// The viewer's whole tree in one pass over their readable environments and folders.
struct ViewerTree {
  // The other members hold ids that are looked up here with at(), so they may name only folders in
  // this index.
  FolderIndex folders;
  std::vector<store::ViewedEnvironment> environments;
  // Started as arrays because a default json value is null, and an empty sidebar must answer [].
  nlohmann::json rootEnvironments = nlohmann::json::array();
  nlohmann::json favorites = nlohmann::json::array();
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> childrenOf;
  std::unordered_map<std::int64_t, std::vector<nlohmann::json>> environmentsOf;
  std::vector<std::int64_t> rootFolders;
};

ViewerTree treeOf(ServiceContext& ctx, const MemberOf& member) {
  const auto userId = member.membership.userId;
  ViewerTree tree;
  // Folders are loaded first, since both the summaries and the placement below consult them.
  tree.folders = folderIndexOf(ctx, member.enterprise.id, userId);
  tree.environments = ctx.environments.readableBy(userId, member.enterprise.id, member.isAdmin());
  for (const auto& viewed : tree.environments) {
    auto summary = environmentSummary(viewed.environment, viewerPartOf(viewed, member.isAdmin()), tree.folders);
    // Copies the summary, so it must come before the moves below empty it. A favourite is listed
    // here and also in its usual place.
    if (viewed.isFavorite) tree.favorites.push_back(summary);
    // The same test as in environmentSummary, so an environment's place in the tree agrees with
    // the folder_id in its record.
    if (viewed.folderId && tree.folders.contains(*viewed.folderId))
      tree.environmentsOf[*viewed.folderId].push_back(std::move(summary));
    else
      tree.rootEnvironments.push_back(std::move(summary));
  }
  // The index is unordered; sorting the ids gives siblings the same order on each request.
  std::vector<std::int64_t> ids;
  for (const auto& [id, folder] : tree.folders) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  for (auto id : ids) {
    const auto& parent = tree.folders.at(id).parentId;
    // A folder whose parent is not in the index becomes a root folder instead of vanishing from
    // the tree.
    if (parent && tree.folders.contains(*parent)) tree.childrenOf[*parent].push_back(id);
    else tree.rootFolders.push_back(id);
  }
  return tree;
}

// Lends the index and copies the two maps into a temporary FolderTree, which lasts until
// folderNode has returned its own JSON.
nlohmann::json nodeOf(const ViewerTree& tree, const store::Folder& folder) {
  return folderNode({tree.folders, tree.childrenOf, tree.environmentsOf}, folder);
}

void requireSelf(const ApiRequest& request, std::int64_t userId) {
  // An absent or empty user_id passes. Text that is no positive id parses to nothing, which
  // differs from the caller's id and so is refused.
  if (auto it = request.query.find("user_id"); it != request.query.end() && !it->second.empty() &&
                                               http::parsePositiveId(it->second) != userId)
    throw ApiError::forbidden("Só é possível ver a sua própria barra lateral.");
}

// Query `enterprise_id`, `user_id` (the caller). Answer `folders` (the root folders, each
// `{ folder }` with `environments` and `children`), `environments` (those at the root),
// `favorite_environments` and `sidebar_style`.
Reply tree(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  requireSelf(request, caller.user.id);
  auto member = requireMember(ctx, caller.user.id, scopedEnterpriseId(ctx, request));
  const auto viewerTree = treeOf(ctx, member);
  nlohmann::json folders = nlohmann::json::array();
  // Only root folders are started here; folderNode brings in their descendants.
  for (auto id : viewerTree.rootFolders) folders.push_back({{"folder", nodeOf(viewerTree, viewerTree.folders.at(id))}});
  return {200, {{"folders", folders},
                {"environments", viewerTree.rootEnvironments},
                {"favorite_environments", viewerTree.favorites},
                {"sidebar_style", ctx.environmentSidebars.style(member.enterprise.id, caller.user.id)}}};
}

Reply folderReply(ServiceContext& ctx, const MemberOf& member, std::int64_t folderId, unsigned status,
                  const std::string& message) {
  // Built after the caller's write, so the answer reflects what was stored. `folderId` must be one
  // of this member's folders in this enterprise, or at() throws.
  const auto viewerTree = treeOf(ctx, member);
  nlohmann::json body = {{"folder", nodeOf(viewerTree, viewerTree.folders.at(folderId))}};
  // A plain read passes an empty message and gets no `message` key.
  if (!message.empty()) body["message"] = message;
  return {status, body};
}

// Answer `folder`: the folder with its environments and subfolders.
Reply one(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  requireSelf(request, caller.user.id);
  auto folder = ownFolder(ctx, request, caller.user.id, request.idParam("id"));
  return folderReply(ctx, requireMember(ctx, caller.user.id, folder.enterpriseId), folder.id, 200, "");
}

// Absent, null and "" all become "", a folder without an icon.
std::string folderEmoji(const nlohmann::json& body) { return optionalEmoji(body, "emoji", true).value_or(""); }

// Body `name`, `parent_id` (one of the caller's folders, or null), `enterprise_id`, `emoji`.
// Answer 201 `folder`.
Reply create(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto member = requireMember(ctx, caller.user.id, scopedEnterpriseId(ctx, request));
  store::NewFolder fresh;
  fresh.enterpriseId = member.enterprise.id;
  fresh.userId = caller.user.id;
  fresh.name = requireName(request.body, "name", kMaxEnvironmentNameLength);
  fresh.emoji = folderEmoji(request.body);
  // The parent is looked up within the new folder's own enterprise, so folders of two enterprises
  // cannot nest. All input is checked before createFolder runs.
  fresh.parentId = ownFolderOrRoot(ctx, request.body, "parent_id", member.enterprise.id, caller.user.id);
  auto created = ctx.environmentSidebars.createFolder(fresh);
  return folderReply(ctx, member, created.id, 201, "Pasta criada com sucesso.");
}

// Body (each optional) `name`, `parent_id`, `emoji`. Answer `folder`.
Reply update(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto folder = ownFolder(ctx, request, caller.user.id, request.idParam("id"));
  const auto& body = request.body;
  store::FolderChanges changes;
  // Only keys present in the body are set, so the others keep their stored value. A present
  // `emoji` of null or "" clears the icon.
  if (body.contains("name")) changes.name = requireName(body, "name", kMaxEnvironmentNameLength);
  if (body.contains("emoji")) changes.emoji = folderEmoji(body);
  if (body.contains("parent_id")) {
    auto parent = ownFolderOrRoot(ctx, body, "parent_id", folder.enterpriseId, caller.user.id);
    requireParentOutside(ctx, folder, parent, "parent_id");
    // emplace marks the parent as changed even when `parent` is empty, which is the move to the
    // root. Left unset, the field means no change.
    changes.parentId.emplace(parent);
  }
  ctx.environmentSidebars.updateFolder(folder.id, changes);
  return folderReply(ctx, requireMember(ctx, caller.user.id, folder.enterpriseId), folder.id, 200,
                     "Pasta atualizada com sucesso.");
}

// What the folder held moves up to its parent.
Reply remove(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // Resolves ownership before the delete, so the id passed on belongs to the caller.
  auto folder = ownFolder(ctx, request, caller.user.id, request.idParam("id"));
  ctx.environmentSidebars.deleteFolder(folder.id);
  return {200, {{"message", "Pasta excluída com sucesso."}}};
}

// Query `folder_id` and `folder_to_id` (a folder of the caller's, or "null" for the root).
Reply moveFolder(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto it = request.query.find("folder_id");
  // An absent and an unreadable folder_id both end up empty and share the 422 below.
  const auto folderId = it == request.query.end() ? std::nullopt : http::parsePositiveId(it->second);
  if (!folderId) throw ApiError::invalidField("folder_id", "Informe a pasta.");
  auto folder = ownFolder(ctx, request, caller.user.id, *folderId);
  // Stays null, the root, when folder_to_id is absent, empty or the word "null", since a query
  // string has no null of its own.
  nlohmann::json target = nullptr;
  if (auto to = request.query.find("folder_to_id"); to != request.query.end() && !to->second.empty() && to->second != "null")
    target = to->second;
  // Wraps the query value in a one-field body so that ownership and enterprise are checked by the
  // same code as for JSON requests, with the error naming folder_to_id.
  auto parent = ownFolderOrRoot(ctx, {{"folder_to_id", target}}, "folder_to_id", folder.enterpriseId, caller.user.id);
  requireParentOutside(ctx, folder, parent, "folder_to_id");
  store::FolderChanges changes;
  // Set even for the root, as in update; name and emoji stay untouched.
  changes.parentId.emplace(parent);
  ctx.environmentSidebars.updateFolder(folder.id, changes);
  return folderReply(ctx, requireMember(ctx, caller.user.id, folder.enterpriseId), folder.id, 200, "Pasta movida.");
}

// Body `item_type` ("environment"), `item_id`, `target_folder_id` (a folder of the caller's, or
// null for the root) and `position` (its index in the target list; its end when absent).
// Answer `sidebar_style`, with the target list renumbered.
Reply moveItem(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  const auto& body = request.body;
  if (http::optionalString(body, "item_type", 32).value_or("") != "environment")
    throw ApiError::invalidField("item_type", "Só ambientes podem ser movidos assim.");
  // Reading the environment is enough, because the placement belongs to the caller's own sidebar
  // and changes nothing for others.
  auto access = readableEnvironment(ctx, request, caller.user.id, http::requireId(body, "item_id"));
  const auto enterpriseId = access.environment.enterpriseId;
  const auto target = ownFolderOrRoot(ctx, body, "target_folder_id", enterpriseId, caller.user.id);
  // The largest value stands for the end of the list when no position is sent.
  auto position = std::numeric_limits<std::size_t>::max();
  if (auto it = body.find("position"); it != body.end() && !it->is_null()) {
    // The sign is tested before the cast, as -1 would turn into a huge unsigned position.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0)
      throw ApiError::invalidField("position", "A posição deve ser um número inteiro a partir de 0.");
    position = static_cast<std::size_t>(it->get<std::int64_t>());
  }

  // The environments already in the target list, without the one being moved, so that moving
  // within the same list does not leave it there twice.
  std::vector<std::int64_t> others;
  const auto folders = folderIndexOf(ctx, enterpriseId, caller.user.id);
  for (const auto& viewed : ctx.environments.readableBy(caller.user.id, enterpriseId, access.member.isAdmin())) {
    // An environment whose folder is gone counts as being at the root, as in treeOf. With both
    // sides empty the comparison below is true, so it covers the root list too.
    const auto in = viewed.folderId && folders.contains(*viewed.folderId) ? viewed.folderId : std::nullopt;
    if (in == target && viewed.environment.id != access.environment.id) others.push_back(viewed.environment.id);
  }
  auto style = ctx.environmentSidebars.style(enterpriseId, caller.user.id);
  // sidebarOrder is an argument, so it has read the old style before placeInSidebar starts
  // changing `style` in place.
  placeInSidebar(style, target, sidebarOrder(style, target, others), access.environment.id, position);

  // The folder and the order are saved together; if only one were stored, the sidebar's order
  // would list the environment under a folder it is not in.
  store::Transaction transaction(ctx.db);
  ctx.environmentSidebars.placeEnvironment(caller.user.id, access.environment.id, target);
  ctx.environmentSidebars.saveStyle(enterpriseId, caller.user.id, style);
  transaction.commit();
  return {200, {{"message", "Item movido com sucesso."}, {"sidebar_style", style}}};
}

// Body `sidebar_style`, stored whole once every key and place has its shape.
Reply saveStyle(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto member = requireMember(ctx, caller.user.id, scopedEnterpriseId(ctx, request));
  auto it = request.body.find("sidebar_style");
  // Only a missing key is refused here; the shape of a present value, null included, is left to
  // checkedSidebarStyle.
  if (it == request.body.end()) throw ApiError::invalidField("sidebar_style", "Informe a organização da barra lateral.");
  // The checked value, not the raw body, is both stored and sent back.
  auto style = checkedSidebarStyle(*it);
  ctx.environmentSidebars.saveStyle(member.enterprise.id, caller.user.id, style);
  return {200, {{"message", "Barra lateral salva."}, {"sidebar_style", style}}};
}

}  // namespace

// As with the member endpoints, each handler keeps a reference to `ctx`, which must outlive the
// router.
void registerFolderEndpoints(http::Router& router, ServiceContext& ctx) {
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  router.add(verb::get, "/folder", bind(tree));
  router.add(verb::post, "/folder", bind(create));
  // This and `/folder/sidebar-style` also fit the `/folder/{id}` pattern for their verb, and are
  // registered ahead of it. Keep fixed paths first when adding routes. The move is a write though
  // its verb is GET, with its input in the query.
  router.add(verb::get, "/folder/move-folder-to-folder", bind(moveFolder));
  router.add(verb::post, "/folder/move-item", bind(moveItem));
  router.add(verb::put, "/folder/sidebar-style", bind(saveStyle));
  router.add(verb::get, "/folder/{id}", bind(one));
  router.add(verb::put, "/folder/{id}", bind(update));
  router.add(verb::delete_, "/folder/{id}", bind(remove));
}

}  // namespace zibo::api
