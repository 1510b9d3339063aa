#pragma once
// The environment sidebar's arrangement, one JSON object per person: `folder_<id>` → the
// folder's `position` among the root folders, `is_open` and `sort` (`ambiente_<id>` → the
// environment's place inside it); `ambiente_<id>` → a root environment's place. A missing place
// sorts as 99999.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace zibo::api {

inline constexpr double kUnplaced = 99999;

// The arrangement as given when every key and place has its shape; otherwise a 422 whose
// `errors` name the keys at fault.
nlohmann::json checkedSidebarStyle(const nlohmann::json& style);

// `ids` (the environments of one list: a folder's, or the root's when `folderId` is none) in
// the order the sidebar shows them: by place, unplaced last, ties as given.
std::vector<std::int64_t> sidebarOrder(const nlohmann::json& style, std::optional<std::int64_t> folderId,
                                       std::vector<std::int64_t> ids);

// Moves `environmentId` to `position` (its end when beyond) of the list of `folderId` (none: the
// root), whose other environments `others` are given in their shown order; that list is
// renumbered from 0, and the environment leaves every other list.
void placeInSidebar(nlohmann::json& style, std::optional<std::int64_t> folderId, const std::vector<std::int64_t>& others,
                    std::int64_t environmentId, std::size_t position);

}  // namespace zibo::api
