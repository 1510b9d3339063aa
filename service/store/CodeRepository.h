#pragma once
// One-time codes: the 6-digit e-mail verification code (checked per user, with a
// small number of tries), and the long single-use codes of sign-in links and
// password resets (looked up by hash). Only hashes are stored.
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zibo::store {

enum class CodePurpose { EmailVerification, SignInLink, PasswordReset };

enum class CodeCheck { Accepted, Wrong, NoneValid };

class CodeRepository {
 public:
  static constexpr int kMaxFailedAttempts = 5;

  explicit CodeRepository(Database& db) : db_(db) {}

  // Stores a new code for the user and purpose, replacing earlier ones.
  void replace(std::int64_t userId, CodePurpose purpose, const std::string& plainCode,
               std::int64_t lifetimeSeconds);

  // Checks the user's current code; a match consumes it, a miss counts a try and
  // the code dies after kMaxFailedAttempts misses.
  CodeCheck checkForUser(std::int64_t userId, CodePurpose purpose, const std::string& plainCode);

  // Consumes a long code and returns its user.
  std::optional<std::int64_t> consume(CodePurpose purpose, const std::string& plainCode);

  void removeAll(std::int64_t userId, CodePurpose purpose);

 private:
  Database& db_;
};

}  // namespace zibo::store
