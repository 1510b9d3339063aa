/*
 * Saves desktop releases by version and reads them back with their assets. publish finds or
 * creates the release row, then inserts or replaces the asset of one target, so a release for
 * several platforms is built up by one call per platform with the same version. Both public
 * methods read the release rows first and then fill in the files through assetsOf.
 */
#include "store/ReleaseRepository.h"

#include "security/Random.h"
#include "store/Clock.h"
#include "store/Transaction.h"

#include <stdexcept>

namespace zibo::store {

namespace {

// readRelease reads these columns by index, so the order is part of the contract.
constexpr const char* kReleaseColumns =
    "id, uuid, version, notes, status, is_critical, published_at, created_at, updated_at";

Release readRelease(SQLite::Statement& q) {
  Release release;
  release.id = q.getColumn(0).getInt64();
  release.uuid = q.getColumn(1).getString();
  release.version = q.getColumn(2).getString();
  release.notes = q.getColumn(3).getString();
  release.status = q.getColumn(4).getString();
  release.isCritical = q.getColumn(5).getInt() != 0;
  if (!q.getColumn(6).isNull()) release.publishedAt = q.getColumn(6).getString();
  release.createdAt = q.getColumn(7).getString();
  release.updatedAt = q.getColumn(8).getString();
  return release;
}

}  // namespace

std::vector<ReleaseAsset> ReleaseRepository::assetsOf(std::int64_t releaseId) {
  auto q = db_.prepare("SELECT id, target, url, file_path, signature, file_size FROM desktop_release_assets "
                      "WHERE release_id = ? ORDER BY target");
  q->bind(1, releaseId);
  std::vector<ReleaseAsset> assets;
  while (q->executeStep()) {
    ReleaseAsset asset;
    asset.id = q->getColumn(0).getInt64();
    asset.target = q->getColumn(1).getString();
    asset.url = q->getColumn(2).getString();
    asset.filePath = q->getColumn(3).getString();
    asset.signature = q->getColumn(4).getString();
    if (!q->getColumn(5).isNull()) asset.fileSize = q->getColumn(5).getInt64();
    assets.push_back(std::move(asset));
  }
  return assets;
}

Release ReleaseRepository::publish(const NewRelease& release) {
  // The release row and its asset are written in one transaction, so a new release does not show
  // up without the file it came with.
  Transaction transaction(db_);
  const auto now = nowTimestamp();
  // 0 stands for not found; SQLite hands out row ids from 1.
  std::int64_t releaseId = 0;
  {
    auto find = db_.prepare("SELECT id FROM desktop_releases WHERE version = ?");
    find->bind(1, release.version);
    if (find->executeStep()) releaseId = find->getColumn(0).getInt64();
  }
  if (releaseId == 0) {
    auto insert = db_.prepare("INSERT INTO desktop_releases (uuid, version, notes, status, is_critical, published_at, "
                             "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert->bind(1, security::randomUuidV4());
    insert->bind(2, release.version);
    insert->bind(3, release.notes);
    insert->bind(4, release.publish ? "published" : "draft");
    insert->bind(5, release.isCritical ? 1 : 0);
    if (release.publish) insert->bind(6, now); else insert->bind(6);
    insert->bind(7, now);
    insert->bind(8, now);
    insert->exec();
    // Has to be read before the asset insert below, which can set the last row id anew.
    releaseId = db_.sql().getLastInsertRowid();
  } else {
    // With publish off, the status and publication time stay as they are, so a published release
    // is not taken back. With it on, a draft becomes published with the current time, while a
    // release that already has a publication time keeps it. The flag is bound twice because each ?
    // is a parameter of its own.
    auto update = db_.prepare("UPDATE desktop_releases SET notes = ?, is_critical = ?, updated_at = ?, "
                             "status = CASE WHEN ? THEN 'published' ELSE status END, "
                             "published_at = CASE WHEN ? AND published_at IS NULL THEN ? ELSE published_at END "
                             "WHERE id = ?");
    update->bind(1, release.notes);
    update->bind(2, release.isCritical ? 1 : 0);
    update->bind(3, now);
    update->bind(4, release.publish ? 1 : 0);
    update->bind(5, release.publish ? 1 : 0);
    update->bind(6, now);
    update->bind(7, releaseId);
    update->exec();
  }
  // A second file for the same release and target overwrites address, path, signature and size,
  // the size with NULL when none is given. The row keeps its id and created_at.
  auto asset = db_.prepare("INSERT INTO desktop_release_assets (release_id, target, url, file_path, signature, file_size, "
                          "created_at) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (release_id, target) DO UPDATE SET "
                          "url = excluded.url, file_path = excluded.file_path, signature = excluded.signature, "
                          "file_size = excluded.file_size");
  asset->bind(1, releaseId);
  asset->bind(2, release.asset.target);
  asset->bind(3, release.asset.url);
  asset->bind(4, release.asset.filePath);
  asset->bind(5, release.asset.signature);
  if (release.asset.fileSize) asset->bind(6, *release.asset.fileSize); else asset->bind(6);
  asset->bind(7, now);
  asset->exec();
  transaction.commit();

  auto q = db_.prepare(std::string("SELECT ") + kReleaseColumns + " FROM desktop_releases WHERE id = ?");
  q->bind(1, releaseId);
  q->executeStep();
  auto stored = readRelease(*q);
  stored.assets = assetsOf(releaseId);
  return stored;
}

std::vector<Release> ReleaseRepository::published() {
  auto q = db_.prepare(std::string("SELECT ") + kReleaseColumns + " FROM desktop_releases WHERE status = 'published'");
  std::vector<Release> releases;
  while (q->executeStep()) releases.push_back(readRelease(*q));
  // The assets are read once the release query has run to its end, with one query per release.
  for (auto& release : releases) release.assets = assetsOf(release.id);
  return releases;
}

}  // namespace zibo::store
