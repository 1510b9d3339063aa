/*
 * Parses minisign public keys and checks signature files with libsodium. Both inputs are Base64
 * twice over: the whole file is encoded once more around its own Base64 lines, so each is decoded,
 * split into lines, and its key or signature lines decoded again. verify_minisign() goes from
 * format to algorithm to key id, then verifies the data and last the trusted comment; it returns
 * normally only when each step has passed.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "update/update_error.h"

namespace app_lib::update {
namespace {

constexpr std::size_t kKeyIdBytes = 8;
constexpr std::size_t kSignatureBytes = crypto_sign_BYTES;
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

void ensure_sodium() {
  // sodium_init() returns 1 when it has already run, so only a negative result is a failure and
  // repeated calls are fine.
  if (sodium_init() < 0) throw UpdateError("libsodium could not be initialised");
}

// Decoded data is shorter than its Base64 text, so a buffer of the text's size is enough.
// Whitespace is skipped; `end` must reach the end of the text, or trailing junk would be accepted.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  std::vector<std::uint8_t> bytes(text.size());
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \t\r\n", &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// The lines are views into `text`, which must outlive them. "a\r\nb\n" gives "a" and "b": the last
// line break adds no empty line.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string key_id_text(std::span<const std::uint8_t> id) {
  // minisign prints the id as a little-endian number.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Walks from the last byte to the first, so the bytes 01 AB print as "AB01".
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    out += kHex[*it >> 4];
    out += kHex[*it & 0xF];
  }
  return out;
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

MinisignPublicKey MinisignPublicKey::from_base64_file(std::string_view encoded) {
  ensure_sodium();
  const auto file = base64_decode(encoded);
  if (!file) throw UpdateError("the updater public key is not valid Base64");
  const auto text = text_of(*file);
  std::optional<std::vector<std::uint8_t>> key_line;
  // Takes the first line that is neither empty nor a comment; whatever follows it is ignored.
  for (const auto line : lines_of(text)) {
    if (line.empty() || line.starts_with("untrusted comment:")) continue;
    key_line = base64_decode(line);
    break;
  }
  // Two bytes of algorithm, 8 of key id and 32 of key: 42 in all. The fixed-offset copies below
  // rely on this size.
  if (!key_line || key_line->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES ||
      std::memcmp(key_line->data(), "Ed", 2) != 0) {
    throw UpdateError("the updater public key is not a minisign public key");
  }
  MinisignPublicKey key;
  std::copy_n(key_line->begin() + 2, kKeyIdBytes, key.key_id_.begin());
  std::copy_n(key_line->begin() + 2 + kKeyIdBytes, crypto_sign_PUBLICKEYBYTES, key.key_.begin());
  return key;
}

void verify_minisign(std::span<const std::uint8_t> data, std::string_view signature, const MinisignPublicKey& key) {
  ensure_sodium();
  const auto file = base64_decode(signature);
  if (!file) throw UpdateError("the signature is not valid Base64");
  const auto text = text_of(*file);
  const auto lines = lines_of(text);
  // The four lines are the untrusted comment, the signature, the trusted comment and the global
  // signature.
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(kTrustedPrefix)) {
    throw UpdateError("the signature is not a minisign signature file");
  }
  const auto signature_line = base64_decode(lines[1]);
  const auto global_signature = base64_decode(lines[3]);
  // The signature line holds 2 + 8 + 64 = 74 bytes, which the offsets below depend on.
  if (!signature_line || signature_line->size() != 2 + kKeyIdBytes + kSignatureBytes || !global_signature ||
      global_signature->size() != kSignatureBytes) {
    throw UpdateError("the signature is not a minisign signature file");
  }

  const std::string algorithm(signature_line->begin(), signature_line->begin() + 2);
  if (algorithm != "Ed" && algorithm != "ED") throw UpdateError("unsupported signature algorithm: " + algorithm);
  const std::span<const std::uint8_t> key_id(signature_line->data() + 2, kKeyIdBytes);
  // A matching id proves nothing by itself; this check gives a clearer message than a failed
  // verification would.
  if (!std::ranges::equal(key_id, key.key_id())) {
    throw UpdateError("the signature was made by another key (key id " + key_id_text(key_id) + ", expected " +
                      key_id_text(key.key_id()) + ")");
  }
  const std::uint8_t* raw_signature = signature_line->data() + 2 + kKeyIdBytes;

  bool valid;
  if (algorithm == "ED") {
    // The hash must be the full 64 bytes and unkeyed, as the signer made it, or no prehashed
    // signature would match.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
    valid = crypto_sign_verify_detached(raw_signature, hash.data(), hash.size(), key.key().data()) == 0;
  } else {
    valid = crypto_sign_verify_detached(raw_signature, data.data(), data.size(), key.key().data()) == 0;
  }
  if (!valid) throw UpdateError("the signature does not match the downloaded file");

  // The trusted comment is signed together with the file's signature.
  std::vector<std::uint8_t> signed_comment(raw_signature, raw_signature + kSignatureBytes);
  // The signed bytes are the 64 raw signature bytes followed by the comment without its prefix or
  // line ending.
  const auto comment = lines[2].substr(kTrustedPrefix.size());
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global_signature->data(), signed_comment.data(), signed_comment.size(),
                                  key.key().data()) != 0) {
    throw UpdateError("the signature's trusted comment does not match its global signature");
  }
}

}  // namespace app_lib::update
