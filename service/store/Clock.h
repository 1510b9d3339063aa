#pragma once
// Times as records carry them ("yyyy-MM-dd HH:mm:ss", UTC) and as epoch seconds for expiries.
#include <cstdint>
#include <string>

namespace zibo::store {

std::int64_t nowEpochSeconds();
std::string formatTimestamp(std::int64_t epochSeconds);
inline std::string nowTimestamp() { return formatTimestamp(nowEpochSeconds()); }

}  // namespace zibo::store
