#pragma once
// minisign signatures: Ed25519 over the file itself ("Ed", the legacy form) or over its
// BLAKE2b-512 hash ("ED", prehashed), plus a global signature that binds the trusted comment.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace app_lib::update {

class MinisignPublicKey {
 public:
  // `encoded` is the Base64 encoding of a public-key file (an untrusted comment line, then the
  // key line). Throws UpdateError when it is not one.
  static MinisignPublicKey from_base64_file(std::string_view encoded);

  const std::array<std::uint8_t, 8>& key_id() const { return key_id_; }
  const std::array<std::uint8_t, 32>& key() const { return key_; }

 private:
  std::array<std::uint8_t, 8> key_id_{};
  std::array<std::uint8_t, 32> key_{};
};

// Checks `data` against `signature`, the Base64 encoding of a minisign signature file. Throws
// UpdateError saying why when the signature is malformed, by another key, or does not match.
void verify_minisign(std::span<const std::uint8_t> data, std::string_view signature, const MinisignPublicKey& key);

}  // namespace app_lib::update
