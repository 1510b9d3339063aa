#include "store/EnvironmentRepository.h"

#include "security/Random.h"
#include "store/Transaction.h"
#include "store/Clock.h"

namespace zibo::store {

namespace {

constexpr const char* kSelect =
    "SELECT id, uuid, enterprise_id, name, photo, color, permission, user_id, created_at, updated_at FROM environments ";

Environment readEnvironment(SQLite::Statement& q) {
  Environment e;
  e.id = q.getColumn(0).getInt64();
  e.uuid = q.getColumn(1).getString();
  e.enterpriseId = q.getColumn(2).getInt64();
  e.name = q.getColumn(3).getString();
  e.photo = q.getColumn(4).getString();
  e.color = q.getColumn(5).getString();
  e.permission = q.getColumn(6).getString();
  if (!q.getColumn(7).isNull()) e.userId = q.getColumn(7).getInt64();
  e.createdAt = q.getColumn(8).getString();
  e.updatedAt = q.getColumn(9).getString();
  return e;
}

}  // namespace

Environment EnvironmentRepository::create(const NewEnvironment& fresh) {
  const auto now = nowTimestamp();
  Transaction transaction(db_);
  auto q = db_.prepare("INSERT INTO environments (uuid, enterprise_id, name, photo, color, permission, user_id, "
                      "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  q->bind(1, security::randomUuidV4());
  q->bind(2, fresh.enterpriseId);
  q->bind(3, fresh.name);
  q->bind(4, fresh.photo);
  q->bind(5, fresh.color);
  q->bind(6, fresh.permission);
  q->bind(7, fresh.creatorId);
  q->bind(8, now);
  q->bind(9, now);
  q->exec();
  const auto id = db_.sql().getLastInsertRowid();

  auto pipeline = db_.prepare("INSERT INTO pipelines (uuid, environment_id, name, color, photo, sort, created_at, "
                             "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  std::int64_t sort = 0;
  for (const auto& stage : fresh.pipelines) {
    pipeline->reset();
    pipeline->bind(1, security::randomUuidV4());
    pipeline->bind(2, id);
    pipeline->bind(3, stage.name);
    pipeline->bind(4, stage.color);
    pipeline->bind(5, stage.photo);
    pipeline->bind(6, sort++);
    pipeline->bind(7, now);
    pipeline->bind(8, now);
    pipeline->exec();
  }

  auto owner = db_.prepare("INSERT INTO environment_users (environment_id, user_id, role_environment) VALUES (?, ?, 'owner')");
  owner->bind(1, id);
  owner->bind(2, fresh.creatorId);
  owner->exec();
  transaction.commit();
  return *findById(id);
}

std::optional<Environment> EnvironmentRepository::findById(std::int64_t id) {
  auto q = db_.prepare(std::string(kSelect) + "WHERE id = ?");
  q->bind(1, id);
  if (!q->executeStep()) return std::nullopt;
  return readEnvironment(*q);
}

std::vector<Environment> EnvironmentRepository::ofEnterprise(std::int64_t enterpriseId) {
  auto q = db_.prepare(std::string(kSelect) + "WHERE enterprise_id = ? ORDER BY name, id");
  q->bind(1, enterpriseId);
  std::vector<Environment> out;
  while (q->executeStep()) out.push_back(readEnvironment(*q));
  return out;
}

std::vector<Pipeline> EnvironmentRepository::pipelinesOf(std::int64_t environmentId) {
  auto q = db_.prepare("SELECT id, uuid, environment_id, name, color, photo, sort FROM pipelines "
                      "WHERE environment_id = ? ORDER BY sort, id");
  q->bind(1, environmentId);
  std::vector<Pipeline> out;
  while (q->executeStep()) {
    out.push_back({q->getColumn(0).getInt64(), q->getColumn(1).getString(), q->getColumn(2).getInt64(),
                   q->getColumn(3).getString(), q->getColumn(4).getString(), q->getColumn(5).getString(),
                   q->getColumn(6).getInt64()});
  }
  return out;
}

std::optional<std::string> EnvironmentRepository::roleOf(std::int64_t environmentId, std::int64_t userId) {
  auto q = db_.prepare("SELECT role_environment FROM environment_users WHERE environment_id = ? AND user_id = ?");
  q->bind(1, environmentId);
  q->bind(2, userId);
  if (!q->executeStep()) return std::nullopt;
  return q->getColumn(0).getString();
}

int EnvironmentRepository::transferOwnership(std::int64_t enterpriseId, std::int64_t from, std::int64_t to) {
  Transaction transaction(db_);
  auto q = db_.prepare("INSERT INTO environment_users (environment_id, user_id, role_environment) "
                      "SELECT u.environment_id, ?, 'owner' FROM environment_users u "
                      "JOIN environments e ON e.id = u.environment_id AND e.enterprise_id = ? "
                      "WHERE u.user_id = ? AND u.role_environment = 'owner' "
                      "ON CONFLICT (environment_id, user_id) DO UPDATE SET role_environment = 'owner'");
  q->bind(1, to);
  q->bind(2, enterpriseId);
  q->bind(3, from);
  const int moved = q->exec();
  transaction.commit();
  return moved;
}

int EnvironmentRepository::soleOwnerships(std::int64_t enterpriseId, std::int64_t userId) {
  auto q = db_.prepare("SELECT COUNT(*) FROM environment_users u "
                      "JOIN environments e ON e.id = u.environment_id AND e.enterprise_id = ? "
                      "WHERE u.user_id = ? AND u.role_environment = 'owner' AND NOT EXISTS ("
                      "SELECT 1 FROM environment_users o WHERE o.environment_id = u.environment_id "
                      "AND o.user_id <> u.user_id AND o.role_environment = 'owner')");
  q->bind(1, enterpriseId);
  q->bind(2, userId);
  return q->executeStep() ? q->getColumn(0).getInt() : 0;
}

}  // namespace zibo::store
