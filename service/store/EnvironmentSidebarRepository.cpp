/*
 * Keeps one person's sidebar in SQLite: a folder tree, the folder each environment sits in,
 * favourites and a style object. The root of the tree has no row of its own: a top folder has a
 * NULL parent_id, and an environment at the root simply has no placement row. Placements,
 * favourites and styles are keyed by person plus subject, so writing one twice leaves a single
 * row. Folder changes that take several statements run in a Transaction, which must reach commit()
 * to take effect.
 */
#include "store/EnvironmentSidebarRepository.h"

#include "security/Random.h"
#include "store/Clock.h"
#include "store/Transaction.h"

namespace zibo::store {

namespace {

// readFolder reads these columns by position, so a change to the list must be made there too. The
// trailing space lets callers append their WHERE clause directly.
constexpr const char* kFolderColumns =
    "SELECT id, uuid, enterprise_id, user_id, parent_id, name, emoji, created_at, updated_at FROM environment_folders ";

Folder readFolder(SQLite::Statement& q) {
  Folder f;
  f.id = q.getColumn(0).getInt64();
  f.uuid = q.getColumn(1).getString();
  f.enterpriseId = q.getColumn(2).getInt64();
  f.userId = q.getColumn(3).getInt64();
  if (!q.getColumn(4).isNull()) f.parentId = q.getColumn(4).getInt64();
  f.name = q.getColumn(5).getString();
  f.emoji = q.getColumn(6).getString();
  f.createdAt = q.getColumn(7).getString();
  f.updatedAt = q.getColumn(8).getString();
  return f;
}

// Calling bind with an index alone binds NULL, which is how an empty parent is stored.
void bindOptional(SQLite::Statement& q, int index, const std::optional<std::int64_t>& value) {
  if (value) q.bind(index, *value);
  else q.bind(index);
}

}  // namespace

std::vector<Folder> EnvironmentSidebarRepository::foldersOf(std::int64_t enterpriseId, std::int64_t userId) {
  auto q = db_.prepare(std::string(kFolderColumns) + "WHERE enterprise_id = ? AND user_id = ? ORDER BY id");
  q->bind(1, enterpriseId);
  q->bind(2, userId);
  std::vector<Folder> out;
  while (q->executeStep()) out.push_back(readFolder(*q));
  return out;
}

std::optional<Folder> EnvironmentSidebarRepository::findFolder(std::int64_t id) {
  auto q = db_.prepare(std::string(kFolderColumns) + "WHERE id = ?");
  q->bind(1, id);
  if (!q->executeStep()) return std::nullopt;
  return readFolder(*q);
}

Folder EnvironmentSidebarRepository::createFolder(const NewFolder& folder) {
  const auto now = nowTimestamp();
  auto q = db_.prepare("INSERT INTO environment_folders (uuid, enterprise_id, user_id, parent_id, name, emoji, "
                      "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  q->bind(1, security::randomUuidV4());
  q->bind(2, folder.enterpriseId);
  q->bind(3, folder.userId);
  bindOptional(*q, 4, folder.parentId);
  q->bind(5, folder.name);
  q->bind(6, folder.emoji);
  q->bind(7, now);
  q->bind(8, now);
  q->exec();
  // Reads the row back for its generated id. The last rowid belongs to the connection, so no other
  // insert may come between the exec and this line.
  return *findFolder(db_.sql().getLastInsertRowid());
}

// Each field present gets its own UPDATE with the same timestamp, and they commit together. With
// no field present, the row and its updated_at stay as they were.
void EnvironmentSidebarRepository::updateFolder(std::int64_t id, const FolderChanges& changes) {
  Transaction transaction(db_);
  const auto now = nowTimestamp();
  // The column name becomes part of the SQL text, so pass only literals here; the value itself is
  // bound.
  auto set = [&](const char* column, const std::string& value) {
    auto q = db_.prepare(std::string("UPDATE environment_folders SET ") + column + " = ?, updated_at = ? WHERE id = ?");
    q->bind(1, value);
    q->bind(2, now);
    q->bind(3, id);
    q->exec();
  };
  if (changes.name) set("name", *changes.name);
  if (changes.emoji) set("emoji", *changes.emoji);
  // The outer optional says whether to move the folder, the inner one where to: unset keeps the
  // parent, set but empty writes NULL (the root), and set to 5 puts it under folder 5.
  if (changes.parentId) {
    auto q = db_.prepare("UPDATE environment_folders SET parent_id = ?, updated_at = ? WHERE id = ?");
    bindOptional(*q, 1, *changes.parentId);
    q->bind(2, now);
    q->bind(3, id);
    q->exec();
  }
  transaction.commit();
}

// Contents move before the row goes, while their new parent is known. Deleting folder 7 inside
// folder 3 gives its subfolders parent_id 3 and its environments folder_id 3; if 7 is at the root,
// its subfolders get NULL. An unknown id changes nothing.
void EnvironmentSidebarRepository::deleteFolder(std::int64_t id) {
  auto folder = findFolder(id);
  if (!folder) return;
  Transaction transaction(db_);
  auto children = db_.prepare("UPDATE environment_folders SET parent_id = ? WHERE parent_id = ?");
  bindOptional(*children, 1, folder->parentId);
  children->bind(2, id);
  children->exec();
  if (folder->parentId) {
    auto items = db_.prepare("UPDATE environment_folder_items SET folder_id = ? WHERE folder_id = ?");
    items->bind(1, *folder->parentId);
    items->bind(2, id);
    items->exec();
  }
  // Items still in it go to the root with the folder's row.
  auto remove = db_.prepare("DELETE FROM environment_folders WHERE id = ?");
  remove->bind(1, id);
  remove->exec();
  transaction.commit();
}

// Placing an environment again moves it: folder 3, then folder 5, leaves one row holding 5.
// Without a folder the row is deleted, which does nothing if the environment is already at the
// root.
void EnvironmentSidebarRepository::placeEnvironment(std::int64_t userId, std::int64_t environmentId,
                                                    std::optional<std::int64_t> folderId) {
  if (!folderId) {
    auto q = db_.prepare("DELETE FROM environment_folder_items WHERE user_id = ? AND environment_id = ?");
    q->bind(1, userId);
    q->bind(2, environmentId);
    q->exec();
    return;
  }
  auto q = db_.prepare("INSERT INTO environment_folder_items (user_id, environment_id, folder_id) VALUES (?, ?, ?) "
                      "ON CONFLICT (user_id, environment_id) DO UPDATE SET folder_id = excluded.folder_id");
  q->bind(1, userId);
  q->bind(2, environmentId);
  q->bind(3, *folderId);
  q->exec();
}

std::optional<std::int64_t> EnvironmentSidebarRepository::folderOf(std::int64_t userId, std::int64_t environmentId) {
  auto q = db_.prepare("SELECT folder_id FROM environment_folder_items WHERE user_id = ? AND environment_id = ?");
  q->bind(1, userId);
  q->bind(2, environmentId);
  if (!q->executeStep()) return std::nullopt;
  return q->getColumn(0).getInt64();
}

// Repeating either call is harmless, and a second favourite keeps the first created_at. The DELETE
// has only two placeholders, so the third value is bound for the INSERT alone.
void EnvironmentSidebarRepository::setFavorite(std::int64_t userId, std::int64_t environmentId, bool favorite) {
  auto q = db_.prepare(favorite ? "INSERT INTO environment_favorites (user_id, environment_id, created_at) VALUES (?, ?, ?) "
                                  "ON CONFLICT (user_id, environment_id) DO NOTHING"
                                : "DELETE FROM environment_favorites WHERE user_id = ? AND environment_id = ?");
  q->bind(1, userId);
  q->bind(2, environmentId);
  if (favorite) q->bind(3, nowTimestamp());
  q->exec();
}

bool EnvironmentSidebarRepository::isFavorite(std::int64_t userId, std::int64_t environmentId) {
  auto q = db_.prepare("SELECT 1 FROM environment_favorites WHERE user_id = ? AND environment_id = ?");
  q->bind(1, userId);
  q->bind(2, environmentId);
  return q->executeStep();
}

nlohmann::json EnvironmentSidebarRepository::style(std::int64_t enterpriseId, std::int64_t userId) {
  auto q = db_.prepare("SELECT style FROM environment_sidebar_styles WHERE enterprise_id = ? AND user_id = ?");
  q->bind(1, enterpriseId);
  q->bind(2, userId);
  if (!q->executeStep()) return nlohmann::json::object();
  // With exceptions turned off, malformed text yields a discarded value instead of throwing. That
  // value is not an object, so it ends as {} below, as does valid JSON of another kind such as
  // [1,2].
  auto style = nlohmann::json::parse(q->getColumn(0).getString(), nullptr, false);
  return style.is_object() ? style : nlohmann::json::object();
}

// Replaces the stored object whole, without merging, so a key missing from the new style is lost.
void EnvironmentSidebarRepository::saveStyle(std::int64_t enterpriseId, std::int64_t userId, const nlohmann::json& style) {
  auto q = db_.prepare("INSERT INTO environment_sidebar_styles (enterprise_id, user_id, style, updated_at) "
                      "VALUES (?, ?, ?, ?) ON CONFLICT (enterprise_id, user_id) DO UPDATE SET "
                      "style = excluded.style, updated_at = excluded.updated_at");
  q->bind(1, enterpriseId);
  q->bind(2, userId);
  q->bind(3, style.dump());
  q->bind(4, nowTimestamp());
  q->exec();
}

}  // namespace zibo::store
