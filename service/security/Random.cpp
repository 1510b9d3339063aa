/*
 * Draws random values from libsodium's generator and formats them as text or numbers. Bounded
 * draws use randombytes_uniform, which avoids the bias of a plain modulo.
 */
#include "security/Random.h"

#include <sodium.h>

#include <array>
#include <vector>

namespace zibo::security {

std::string randomToken(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  // The encoded length includes a terminating zero, which the resize below cuts off; 32 bytes give
  // 43 characters.
  std::string out(sodium_base64_ENCODED_LEN(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), raw.data(), raw.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(out.find('\0'));
  return out;
}

std::string randomDigits(int digits) {
  std::string out;
  for (int i = 0; i < digits; ++i) out.push_back(static_cast<char>('0' + randombytes_uniform(10)));
  return out;
}

std::string randomUuidV4() {
  std::array<unsigned char, 16> b{};
  randombytes_buf(b.data(), b.size());
  // The high four bits of byte 6 become version 4, and the top two bits of byte 8 the variant 10.
  // The other 122 bits stay random.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Dashes before these bytes give the 8-4-4-4-12 grouping.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(digits[b[i] >> 4]);
    out.push_back(digits[b[i] & 0x0f]);
  }
  return out;
}

std::uint32_t randomBelow(std::uint32_t upperBound) { return randombytes_uniform(upperBound); }

}  // namespace zibo::security
