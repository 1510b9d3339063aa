/*
 * Tests a proposed password for sign-up, profile change or reset, and returns the first problem
 * found as a Portuguese message, or nullopt when there is none. Each rule starts with
 * lengthProblem, with its own minimum and a shared maximum; sign-up and profile change then scan
 * the characters once.
 */
#include "api/auth/PasswordRules.h"

namespace zibo::api {

namespace {
// ASCII ranges only, so accented letters do not count as letters.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpecial(char c) { return std::string_view("!@#$%^&*").find(c) != std::string_view::npos; }

// Both bounds are inclusive: with a minimum of 8, lengths 8 and 200 pass, 7 and 201 do not.
std::optional<std::string> lengthProblem(std::string_view password, std::size_t minimum) {
  if (password.size() < minimum)
    return "A senha deve ter pelo menos " + std::to_string(minimum) + " caracteres.";
  if (password.size() > kMaxPasswordLength)
    return "A senha deve ter no máximo " + std::to_string(kMaxPasswordLength) + " caracteres.";
  return std::nullopt;
}
}  // namespace

std::optional<std::string> signUpPasswordProblem(std::string_view password) {
  if (auto problem = lengthProblem(password, 8)) return problem;
  bool letter = false, digit = false;
  for (char c : password) {
    letter = letter || isLetter(c);
    digit = digit || isDigit(c);
  }
  if (!letter || !digit) return "A senha deve conter pelo menos uma letra e um número.";
  return std::nullopt;
}

std::optional<std::string> profilePasswordProblem(std::string_view password) {
  if (auto problem = lengthProblem(password, 8)) return problem;
  bool lower = false, upper = false, special = false;
  for (char c : password) {
    // Ends at the first character outside the set, so "Abcdef 1!" is refused for its space
    // although it has the required kinds.
    if (!isLetter(c) && !isDigit(c) && !isSpecial(c))
      return "A senha só pode conter letras, números e os caracteres !@#$%^&*.";
    lower = lower || (c >= 'a' && c <= 'z');
    upper = upper || (c >= 'A' && c <= 'Z');
    special = special || isSpecial(c);
  }
  // A digit is allowed but not required: "Abcdefg!" passes.
  if (!lower || !upper || !special)
    return "A senha deve conter uma letra minúscula, uma maiúscula e um caractere especial.";
  return std::nullopt;
}

// Length alone counts here: "abcdef" passes, though the two other rules refuse it.
std::optional<std::string> resetPasswordProblem(std::string_view password) { return lengthProblem(password, 6); }

}  // namespace zibo::api
