/*
 * Checks password hashing, then the three separate rule sets for sign-up, profile change and
 * reset.
 */
#include "api/auth/PasswordRules.h"
#include "security/Password.h"

#include <gtest/gtest.h>

#include <sodium.h>

using namespace zibo;

TEST(Password, HashRoundTripUsesArgon2id) {
  // libsodium must be initialised before use. sodium_init returns 1 if that was already done, so
  // any value from 0 up is fine.
  ASSERT_GE(sodium_init(), 0);
  auto hash = security::hashPassword("s3nha-forte");
  EXPECT_TRUE(hash.starts_with("$argon2id$"));
  EXPECT_TRUE(security::verifyPassword("s3nha-forte", hash));
  EXPECT_FALSE(security::verifyPassword("s3nha-fortE", hash));
  EXPECT_FALSE(security::verifyPassword("", hash));
  // An empty stored hash must simply fail to verify.
  EXPECT_FALSE(security::verifyPassword("s3nha-forte", ""));
  EXPECT_NE(security::hashPassword("s3nha-forte"), hash);  // salted
}

TEST(PasswordRules, FollowTheClientsStatedRules) {
  struct Case {
    const char* password;
    bool signUp, profile, reset;
  };
  // No rule set can stand in for another. "Abcdefgh!" has no digit, so sign-up refuses it while
  // profile takes it; "abcdefg1!" has no capital and goes the other way. For profile, "?" does not
  // count as the symbol and a space spoils the password. Reset accepts six characters but not
  // five.
  const Case cases[] = {
      {"abc12", false, false, false},          {"abcdef", false, false, true},
      {"abcdefgh", false, false, true},        {"12345678", false, false, true},
      {"abcdefg1", true, false, true},         {"Abcdefg1!", true, true, true},
      {"Abcdefgh!", false, true, true},        {"abcdefg1!", true, false, true},
      {"Abcdefg1 !", true, false, true},       {"Abcdefg1?", true, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!api::signUpPasswordProblem(c.password), c.signUp) << c.password;
    EXPECT_EQ(!api::profilePasswordProblem(c.password), c.profile) << c.password;
    EXPECT_EQ(!api::resetPasswordProblem(c.password), c.reset) << c.password;
  }
  // These 202 characters include a letter and a digit, so length is what gets them refused.
  EXPECT_TRUE(api::signUpPasswordProblem(std::string(201, 'a') + "1"));
}
