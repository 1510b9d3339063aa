#pragma once
// Environments (workspaces of an enterprise) and their pipelines, the ordered columns of
// the board. The creator is the environment's first owner.
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibo::store {

struct Pipeline {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t environmentId = 0;
  std::string name;
  std::string color;
  std::string photo;
  std::int64_t sort = 0;
};

struct Environment {
  std::int64_t id = 0;
  std::string uuid;
  std::int64_t enterpriseId = 0;
  std::string name;
  std::string photo;
  std::string color;
  std::string permission;
  std::optional<std::int64_t> userId;
  std::string createdAt;
  std::string updatedAt;
};

struct NewPipeline {
  std::string name;
  std::string color;
  std::string photo;
};

struct NewEnvironment {
  std::int64_t enterpriseId = 0;
  std::int64_t creatorId = 0;
  std::string name;
  std::string photo;
  std::string color;
  std::string permission = "public";
  std::vector<NewPipeline> pipelines;  // in board order
};

class EnvironmentRepository {
 public:
  explicit EnvironmentRepository(Database& db) : db_(db) {}

  // The environment, its pipelines and the creator's owner role, all or nothing.
  Environment create(const NewEnvironment& environment);
  std::optional<Environment> findById(std::int64_t id);
  std::vector<Environment> ofEnterprise(std::int64_t enterpriseId);
  std::vector<Pipeline> pipelinesOf(std::int64_t environmentId);
  // The user's role in the environment ("owner", "edit", …), if any.
  std::optional<std::string> roleOf(std::int64_t environmentId, std::int64_t userId);
  // Gives `to` ownership of every environment of the enterprise that `from` owns; returns how
  // many environments that concerned.
  int transferOwnership(std::int64_t enterpriseId, std::int64_t from, std::int64_t to);
  // How many environments of the enterprise have `userId` as their only owner.
  int soleOwnerships(std::int64_t enterpriseId, std::int64_t userId);

 private:
  Database& db_;
};

}  // namespace zibo::store
