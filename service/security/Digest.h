#pragma once
// Hashes and message authentication used by tokens and the realtime signatures.
#include <string>
#include <string_view>

namespace zibo::security {

std::string toHex(std::string_view bytes);
std::string sha256Hex(std::string_view data);
std::string hmacSha256Hex(std::string_view key, std::string_view message);
std::string md5Hex(std::string_view data);

// Compares two texts in time that depends only on their lengths.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace zibo::security
