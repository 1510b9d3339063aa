/*
 * Describes an account row and the repository through which it is found, created and changed.
 * Finders return a detached copy, so a User already held does not show later changes and must be
 * read again. The setters return nothing: an id that matches no row changes nothing and is not
 * reported.
 */
#pragma once
// Accounts: profile, credentials and the enterprise last used.
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zibo::store {

struct User {
  std::int64_t id = 0;
  std::string uuid;
  std::string name;
  std::string firstName;
  std::string lastName;
  std::string email;
  // Filled in by every finder, so a User should not be sent out whole.
  std::string passwordHash;
  // Unset until the address is verified, and unset again by setEmail.
  std::optional<std::string> emailVerifiedAt;
  std::string profilePhotoPath;
  std::string color;
  std::string status;
  std::string about;
  std::string url;
  std::string company;
  std::optional<std::string> language;
  std::optional<std::int64_t> lastEnterpriseId;
  std::optional<std::int64_t> currentEnterpriseId;
  std::string createdAt;
  std::string updatedAt;
};

struct NewUser {
  std::string name;
  std::string email;
  std::string passwordHash;
  std::string color;
  std::optional<std::string> language;
  // When true, create stamps the verification with the creation time.
  bool emailVerified = false;
};

// An unset field keeps its stored value; an empty string overwrites it.
struct ProfileChanges {
  std::optional<std::string> name;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> about;
  std::optional<std::string> url;
  std::optional<std::string> company;
};

class UserRepository {
 public:
  // Only a reference is held, so the database must outlive the repository.
  explicit UserRepository(Database& db) : db_(db) {}

  std::optional<User> findById(std::int64_t id);
  // The owner of a valid, unexpired access token, in one query (what every request asks first).
  std::optional<User> findByAccessToken(const std::string& plainToken);
  std::optional<User> findByEmail(const std::string& email);
  User create(const NewUser& user);

  void updateProfile(std::int64_t id, const ProfileChanges& changes);
  void setPasswordHash(std::int64_t id, const std::string& hash);
  void setEmail(std::int64_t id, const std::string& email);
  void markEmailVerified(std::int64_t id);
  void setLanguage(std::int64_t id, const std::string& language);
  void setProfilePhoto(std::int64_t id, const std::string& path);
  // "online" or "absent" (away mode).
  void setStatus(std::int64_t id, const std::string& status);
  void setLastEnterprise(std::int64_t id, std::int64_t enterpriseId);
  void setCurrentEnterprise(std::int64_t id, std::int64_t enterpriseId);

 private:
  Database& db_;
};

}  // namespace zibo::store
