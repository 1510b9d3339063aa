/*
 * Hashes and checks passwords with libsodium's Argon2id. The salt and cost settings are part of
 * the resulting text, so verifying needs nothing but the password and that text.
 */
#include "security/Password.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace zibo::security {

std::string hashPassword(std::string_view password) {
  std::array<char, crypto_pwhash_STRBYTES> out{};
  if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("password hashing ran out of memory");
  }
  // Building from the char pointer stops at the terminating zero and drops the array's padding.
  return std::string(out.data());
}

bool verifyPassword(std::string_view password, const std::string& storedHash) {
  if (storedHash.empty()) return false;
  return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

void burnPasswordCheck(std::string_view password) {
  // Made once, on the first call, which therefore pays for an extra hash. It must be a real hash,
  // as verifyPassword returns at once for an empty one.
  static const std::string decoy = hashPassword("decoy password that matches nothing");
  (void)verifyPassword(password, decoy);
}

}  // namespace zibo::security
