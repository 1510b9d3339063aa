#pragma once
// Each person's own arrangement of an enterprise's environments: folders nested by parent, the
// folder that holds each environment (none: the root of the tree), favourites, and the
// sidebar's order and open folders, stored whole as one JSON object.
#include "store/Database.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct Folder {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t enterpriseId = 0;
  std::int64_t userId = 0;
  std::optional<std::int64_t> parentId;
  std::string name;
  std::string emoji;
  std::string createdAt;
  std::string updatedAt;
};

struct NewFolder {
  std::int64_t enterpriseId = 0;
  std::int64_t userId = 0;
  std::optional<std::int64_t> parentId;
  std::string name;
  std::string emoji;
};

struct FolderChanges {
  std::optional<std::string> name;
  std::optional<std::string> emoji;
  std::optional<std::optional<std::int64_t>> parentId;  // set: null for the root
};

class EnvironmentSidebarRepository {
 public:
  explicit EnvironmentSidebarRepository(Database& db) : db_(db) {}

  // The user's folders in the enterprise, oldest first.
  std::vector<Folder> foldersOf(std::int64_t enterpriseId, std::int64_t userId);
  std::optional<Folder> findFolder(std::int64_t id);
  Folder createFolder(const NewFolder& folder);
  void updateFolder(std::int64_t id, const FolderChanges& changes);
  // What the folder held (subfolders and environments) moves up to its parent.
  void deleteFolder(std::int64_t id);

  // Puts the environment in one of the user's folders, or at the root.
  void placeEnvironment(std::int64_t userId, std::int64_t environmentId, std::optional<std::int64_t> folderId);
  std::optional<std::int64_t> folderOf(std::int64_t userId, std::int64_t environmentId);

  void setFavorite(std::int64_t userId, std::int64_t environmentId, bool favorite);
  bool isFavorite(std::int64_t userId, std::int64_t environmentId);

  // An empty object when nothing (or nothing readable) was stored.
  nlohmann::json style(std::int64_t enterpriseId, std::int64_t userId);
  void saveStyle(std::int64_t enterpriseId, std::int64_t userId, const nlohmann::json& style);

 private:
  Database& db_;
};

}  // namespace zibo::store
