/*
 * Checks, reads and rewrites one person's sidebar arrangement, a JSON object where the root's
 * places sit beside the folder entries. checkedSidebarStyle accepts or refuses a whole
 * arrangement, sidebarOrder sorts a list by its places, and placeInSidebar edits the object for
 * one moved environment. They share the key builders and the isPlace test but keep no state: the
 * JSON passed in is all they work on. Reading and moving tolerate a misshapen folder entry, so
 * neither relies on a check made earlier.
 */
#include "api/environments/SidebarStyle.h"

#include "http/ApiError.h"
#include "http/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zibo::api {

namespace {

std::optional<std::int64_t> idAfter(const std::string& key, const std::string& prefix) {
  if (!key.starts_with(prefix)) return std::nullopt;
  return http::parsePositiveId(std::string_view(key).substr(prefix.size()));
}

// Finite matters to sidebarOrder: a NaN place would break the strict ordering std::stable_sort
// needs.
bool isPlace(const nlohmann::json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

std::string folderKey(std::int64_t id) { return "folder_" + std::to_string(id); }
std::string environmentKey(std::int64_t id) { return "ambiente_" + std::to_string(id); }

// Where a list's places are kept: the folder's `sort`, or the style itself for the root.
nlohmann::json* placesOf(nlohmann::json& style, std::optional<std::int64_t> folderId) {
  // The pointer leads into `style` itself, so what is written through it changes the arrangement.
  if (!folderId) return &style;
  // Indexing creates a missing folder entry, and a value that is not an object is replaced by an
  // empty one; an existing folder keeps its `position` and `is_open`.
  auto& folder = style[folderKey(*folderId)];
  if (!folder.is_object()) folder = nlohmann::json::object();
  auto& sort = folder["sort"];
  if (!sort.is_object()) sort = nlohmann::json::object();
  return &sort;
}

}  // namespace

nlohmann::json checkedSidebarStyle(const nlohmann::json& style) {
  if (!style.is_object())
    throw http::ApiError::invalidField("sidebar_style", "O campo sidebar_style deve ser um objeto.");
  // Faults are gathered under their full key path, such as "sidebar_style.folder_3.sort.x", and
  // thrown together at the end, so one reply names them all.
  nlohmann::json errors = nlohmann::json::object();
  auto refuse = [&](const std::string& key, const std::string& message) {
    errors["sidebar_style." + key] = nlohmann::json::array({message});
  };
  for (const auto& [key, value] : style.items()) {
    if (idAfter(key, "ambiente_")) {
      if (!isPlace(value)) refuse(key, "A posição deve ser um número.");
    } else if (idAfter(key, "folder_")) {
      if (!value.is_object()) {
        refuse(key, "A pasta deve ser um objeto.");
        continue;
      }
      for (const auto& [field, entry] : value.items()) {
        if (field == "position") {
          if (!isPlace(entry)) refuse(key + ".position", "A posição deve ser um número.");
        } else if (field == "is_open") {
          if (!entry.is_boolean()) refuse(key + ".is_open", "is_open deve ser verdadeiro ou falso.");
        } else if (field == "sort") {
          if (!entry.is_object()) {
            refuse(key + ".sort", "A ordem deve ser um objeto.");
            continue;
          }
          for (const auto& [inner, place] : entry.items())
            if (!idAfter(inner, "ambiente_") || !isPlace(place))
              refuse(key + ".sort." + inner, "Cada ambiente_<id> deve ter um número como posição.");
        } else {
          refuse(key + "." + field, "Campo desconhecido.");
        }
      }
    } else {
      refuse(key, "Use chaves folder_<id> ou ambiente_<id>.");
    }
  }
  if (!errors.empty()) throw http::ApiError(422, "A organização da barra lateral é inválida.", {{"errors", errors}});
  return style;
}

std::vector<std::int64_t> sidebarOrder(const nlohmann::json& style, std::optional<std::int64_t> folderId,
                                       std::vector<std::int64_t> ids) {
  const nlohmann::json* places = &style;
  if (folderId) {
    auto folder = style.find(folderKey(*folderId));
    // With no folder or no `sort`, the null pointer makes placeOf answer kUnplaced for each id,
    // and the list keeps the order given.
    places = folder != style.end() && folder->is_object() && folder->contains("sort") ? &(*folder)["sort"] : nullptr;
  }
  auto placeOf = [&](std::int64_t id) {
    if (!places || !places->is_object()) return kUnplaced;
    auto it = places->find(environmentKey(id));
    return it != places->end() && isPlace(*it) ? it->get<double>() : kUnplaced;
  };
  // With places 7 → 1 and 9 → 0, the ids 5, 7, 9 come out as 9, 7, 5.
  std::stable_sort(ids.begin(), ids.end(), [&](std::int64_t a, std::int64_t b) { return placeOf(a) < placeOf(b); });
  return ids;
}

void placeInSidebar(nlohmann::json& style, std::optional<std::int64_t> folderId, const std::vector<std::int64_t>& others,
                    std::int64_t environmentId, std::size_t position) {
  const auto key = environmentKey(environmentId);
  // The old place goes first, from the root and from each folder's `sort`, so the environment ends
  // up in one list only. `style` must already be an object: erasing by key throws on any other
  // JSON type, null included.
  style.erase(key);
  for (auto& [name, entry] : style.items())
    if (name.starts_with("folder_") && entry.is_object())
      if (auto sort = entry.find("sort"); sort != entry.end() && sort->is_object()) sort->erase(key);

  std::vector<std::int64_t> list;
  for (auto id : others)
    if (id != environmentId) list.push_back(id);
  // Positions count without the moved environment: moving 5 to position 1 among 4, 5, 6 first
  // leaves 4, 6 and then gives 4, 5, 6. The clamp turns a position of 9 into an append.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())), environmentId);
  auto* places = placesOf(style, folderId);
  for (std::size_t i = 0; i < list.size(); ++i) (*places)[environmentKey(list[i])] = static_cast<std::int64_t>(i);
}

}  // namespace zibo::api
