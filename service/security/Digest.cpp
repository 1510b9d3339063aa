/*
 * Computes SHA-256, HMAC-SHA256 and MD5 digests as lower-case hex and compares texts in constant
 * time. The three digest functions gather raw bytes and pass them through toHex, so their results
 * can be compared directly as text. An upper-case digest from elsewhere would not match.
 */
#include "security/Digest.h"

#include <boost/uuid/detail/md5.hpp>
#include <sodium.h>

#include <array>

namespace zibo::security {

std::string toHex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // unsigned char matters: a negative char would give a negative index after the shift. 0xa7
  // becomes "a7".
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 0x0f]);
  }
  return out;
}

std::string sha256Hex(std::string_view data) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return toHex({reinterpret_cast<const char*>(digest.data()), digest.size()});
}

std::string hmacSha256Hex(std::string_view key, std::string_view message) {
  // The init, update and final calls take a key of any length, unlike libsodium's one-shot
  // function with its fixed key size.
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                message.size());
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
  crypto_auth_hmacsha256_final(&state, mac.data());
  return toHex({reinterpret_cast<const char*>(mac.data()), mac.size()});
}

std::string md5Hex(std::string_view data) {
  boost::uuids::detail::md5 hash;
  hash.process_bytes(data.data(), data.size());
  boost::uuids::detail::md5::digest_type digest;
  hash.get_digest(digest);
  // Each word holds four digest bytes, most significant first.
  std::string bytes;
  // The word 0x01020304 yields the bytes 01 02 03 04.
  for (auto word : digest)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((word >> shift) & 0xff));
  return toHex(bytes);
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  // sodium_memcmp takes one length for both sides, so unequal sizes must be refused first.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace zibo::security
