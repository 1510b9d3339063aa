#pragma once
// Argon2id password hashes in libsodium's self-describing text form.
#include <string>
#include <string_view>

namespace zibo::security {

std::string hashPassword(std::string_view password);
bool verifyPassword(std::string_view password, const std::string& storedHash);

// Spends about as long as verifyPassword so that an unknown e-mail answers in the same time.
void burnPasswordCheck(std::string_view password);

}  // namespace zibo::security
