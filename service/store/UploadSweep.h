#pragma once
// Files that no record names. A message's files are moved in before its row is committed (the
// row and its file rows then appear in one transaction), and a new photo before the record
// points at it; a crash in between leaves files behind that nothing will ever serve or remove.
// At start-up, before anything is served, those of the message (and voice-clip) and photo
// folders that are older than the start are removed.
#include "store/Database.h"
#include "store/Uploads.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace zibo::store {

// Release archives are not among them: the publish-release command writes those, and it may
// run beside the service.
constexpr std::array<std::string_view, 4> kSweptUploadFolders = {"chat-files", "profile-photos", "channel-photos",
                                                                  "enterprise-photos"};

// Returns how many files were removed.
std::size_t removeUnnamedUploads(Database& db, const Uploads& uploads, std::filesystem::file_time_type startedAt);

}  // namespace zibo::store
