/*
 * Reads and writes rows of the users table. Each finder selects the shared column list and passes
 * its row to readUser, while the single-column setters go through two helpers that also stamp
 * updated_at. Optional values travel as SQL NULL in both directions, which the profile update uses
 * to mean "leave as it is".
 */
#include "store/UserRepository.h"

#include "security/Digest.h"
#include "security/Random.h"
#include "store/Clock.h"

namespace zibo::store {

namespace {

// readUser reads these by position, from id at 0 to updated_at at 18, so a column added or moved
// here must be changed there as well.
constexpr const char* kColumns =
    "id, uuid, name, first_name, last_name, email, password_hash, email_verified_at, profile_photo_path, "
    "color, status, about, url, company, language, last_enterprise_id, current_enterprise_id, created_at, "
    "updated_at";

// NULL becomes nullopt, which keeps "never set" apart from an empty text.
std::optional<std::string> optionalText(const SQLite::Column& c) {
  return c.isNull() ? std::nullopt : std::optional<std::string>(c.getString());
}
std::optional<std::int64_t> optionalId(const SQLite::Column& c) {
  return c.isNull() ? std::nullopt : std::optional<std::int64_t>(c.getInt64());
}

// The statement must already stand on a row, so callers check executeStep first.
User readUser(SQLite::Statement& q) {
  User u;
  u.id = q.getColumn(0).getInt64();
  u.uuid = q.getColumn(1).getString();
  u.name = q.getColumn(2).getString();
  u.firstName = q.getColumn(3).getString();
  u.lastName = q.getColumn(4).getString();
  u.email = q.getColumn(5).getString();
  u.passwordHash = q.getColumn(6).getString();
  u.emailVerifiedAt = optionalText(q.getColumn(7));
  u.profilePhotoPath = q.getColumn(8).getString();
  u.color = q.getColumn(9).getString();
  u.status = q.getColumn(10).getString();
  u.about = q.getColumn(11).getString();
  u.url = q.getColumn(12).getString();
  u.company = q.getColumn(13).getString();
  u.language = optionalText(q.getColumn(14));
  u.lastEnterpriseId = optionalId(q.getColumn(15));
  u.currentEnterpriseId = optionalId(q.getColumn(16));
  u.createdAt = q.getColumn(17).getString();
  u.updatedAt = q.getColumn(18).getString();
  return u;
}

void bindOptional(SQLite::Statement& q, int index, const std::optional<std::string>& value) {
  // The bind without a value sets NULL explicitly.
  if (value) q.bind(index, *value);
  else q.bind(index);
}

}  // namespace

std::optional<User> UserRepository::findById(std::int64_t id) {
  // Built once, on the first call, and reused as the text for every later lookup.
  static const std::string sql = std::string("SELECT ") + kColumns + " FROM users WHERE id = ?";
  auto q = db_.prepare(sql);
  q->bind(1, id);
  if (!q->executeStep()) return std::nullopt;
  return readUser(*q);
}

std::optional<User> UserRepository::findByAccessToken(const std::string& plainToken) {
  // The same bounds as TokenRepository::findValid, applied before any hashing.
  if (plainToken.empty() || plainToken.size() > 256) return std::nullopt;
  // When no token matches, the subquery gives NULL, and id = NULL is true for no row, so unknown
  // and expired tokens both end as nullopt.
  static const std::string sql = std::string("SELECT ") + kColumns +
                                 " FROM users WHERE id = (SELECT user_id FROM access_tokens "
                                 "WHERE token_hash = ? AND expires_at > ?)";
  auto q = db_.prepare(sql);
  q->bind(1, security::sha256Hex(plainToken));
  q->bind(2, nowEpochSeconds());
  if (!q->executeStep()) return std::nullopt;
  return readUser(*q);
}

std::optional<User> UserRepository::findByEmail(const std::string& email) {
  // The address is bound as given, with no trimming or case folding here.
  auto q = db_.prepare(std::string("SELECT ") + kColumns + " FROM users WHERE email = ?");
  q->bind(1, email);
  if (!q->executeStep()) return std::nullopt;
  return readUser(*q);
}

User UserRepository::create(const NewUser& user) {
  // One timestamp serves creation, update and, if asked for, verification, so the three are equal
  // in a new row.
  const auto now = nowTimestamp();
  auto q = db_.prepare("INSERT INTO users (uuid, name, email, password_hash, email_verified_at, color, language, "
                      "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  q->bind(1, security::randomUuidV4());
  q->bind(2, user.name);
  q->bind(3, user.email);
  q->bind(4, user.passwordHash);
  bindOptional(*q, 5, user.emailVerified ? std::optional<std::string>(now) : std::nullopt);
  q->bind(6, user.color);
  bindOptional(*q, 7, user.language);
  q->bind(8, now);
  q->bind(9, now);
  q->exec();
  // Reading the row back fills in the columns the INSERT leaves to the table. The row id is that
  // of the connection's latest insert, so no other insert may come between; a failed one throws at
  // exec before this.
  return *findById(db_.sql().getLastInsertRowid());
}

void UserRepository::updateProfile(std::int64_t id, const ProfileChanges& c) {
  // An unset field binds NULL and COALESCE keeps the old value, while an empty string replaces it.
  // With name "Ann" stored, nullopt leaves "Ann" and "" erases it. updated_at moves even when no
  // field is set.
  auto q = db_.prepare("UPDATE users SET name = COALESCE(?, name), first_name = COALESCE(?, first_name), "
                      "last_name = COALESCE(?, last_name), about = COALESCE(?, about), url = COALESCE(?, url), "
                      "company = COALESCE(?, company), updated_at = ? WHERE id = ?");
  bindOptional(*q, 1, c.name);
  bindOptional(*q, 2, c.firstName);
  bindOptional(*q, 3, c.lastName);
  bindOptional(*q, 4, c.about);
  bindOptional(*q, 5, c.url);
  bindOptional(*q, 6, c.company);
  q->bind(7, nowTimestamp());
  q->bind(8, id);
  q->exec();
}

namespace {
// The SQL passed in must take the value first, then the time, then the id; the arguments here come
// in another order.
void setColumn(Database& db, const char* sql, std::int64_t id, const std::optional<std::string>& value) {
  auto q = db.prepare(sql);
  bindOptional(*q, 1, value);
  q->bind(2, nowTimestamp());
  q->bind(3, id);
  q->exec();
}
// Follows the same placeholder order, but takes a plain number, so it cannot set a column back to
// NULL.
void setIdColumn(Database& db, const char* sql, std::int64_t id, std::int64_t value) {
  auto q = db.prepare(sql);
  q->bind(1, value);
  q->bind(2, nowTimestamp());
  q->bind(3, id);
  q->exec();
}
}  // namespace

// Existing access tokens stay valid; ending them is a separate call to TokenRepository.
void UserRepository::setPasswordHash(std::int64_t id, const std::string& hash) {
  setColumn(db_, "UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?", id, hash);
}
void UserRepository::setEmail(std::int64_t id, const std::string& email) {
  // Clearing the verification in the same UPDATE means a new address never appears with the old
  // one's verified mark.
  setColumn(db_, "UPDATE users SET email = ?, email_verified_at = NULL, updated_at = ? WHERE id = ?", id, email);
}
void UserRepository::markEmailVerified(std::int64_t id) {
  // COALESCE keeps the first verification time when called again; only updated_at moves. The bare
  // ? is parameter 1, so the numbering still fits setColumn.
  setColumn(db_, "UPDATE users SET email_verified_at = COALESCE(email_verified_at, ?), updated_at = ?2 WHERE id = ?3",
            id, nowTimestamp());
}
void UserRepository::setLanguage(std::int64_t id, const std::string& language) {
  setColumn(db_, "UPDATE users SET language = ?, updated_at = ? WHERE id = ?", id, language);
}
void UserRepository::setStatus(std::int64_t id, const std::string& status) {
  setColumn(db_, "UPDATE users SET status = ?, updated_at = ? WHERE id = ?", id, status);
}
// Changes the record only; the previous photo file is left on disk for the caller to deal with.
void UserRepository::setProfilePhoto(std::int64_t id, const std::string& path) {
  setColumn(db_, "UPDATE users SET profile_photo_path = ?, updated_at = ? WHERE id = ?", id, path);
}
void UserRepository::setLastEnterprise(std::int64_t id, std::int64_t enterpriseId) {
  setIdColumn(db_, "UPDATE users SET last_enterprise_id = ?, updated_at = ? WHERE id = ?", id, enterpriseId);
}
void UserRepository::setCurrentEnterprise(std::int64_t id, std::int64_t enterpriseId) {
  setIdColumn(db_, "UPDATE users SET current_enterprise_id = ?, updated_at = ? WHERE id = ?", id, enterpriseId);
}

}  // namespace zibo::store
