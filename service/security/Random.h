#pragma once
// Unpredictable values: bearer tokens, one-time codes, uuids and socket ids.
#include <cstdint>
#include <string>

namespace zibo::security {

// URL-safe text carrying `bytes` random bytes.
std::string randomToken(std::size_t bytes = 32);
// Exactly `digits` decimal digits, uniformly drawn.
std::string randomDigits(int digits);
std::string randomUuidV4();
std::uint32_t randomBelow(std::uint32_t upperBound);

}  // namespace zibo::security
