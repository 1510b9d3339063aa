#pragma once
// The password rules the client states, enforced again here.
#include <optional>
#include <string>
#include <string_view>

namespace zibo::api {

constexpr std::size_t kMaxPasswordLength = 200;

// Sign-up: at least 8 characters with at least one letter and one digit.
std::optional<std::string> signUpPasswordProblem(std::string_view password);
// Profile change: at least 8 characters, only letters, digits and !@#$%^&*, with at
// least one lower-case letter, one upper-case letter and one of those specials.
std::optional<std::string> profilePasswordProblem(std::string_view password);
// Reset from the e-mailed link: at least 6 characters.
std::optional<std::string> resetPasswordProblem(std::string_view password);

}  // namespace zibo::api
