#pragma once
// Times as records carry them ("yyyy-MM-dd HH:mm:ss", UTC) and as epoch seconds for expiries.
#include <cstdint>
#include <optional>
#include <string>

namespace zibo::store {

std::int64_t nowEpochSeconds();
std::string formatTimestamp(std::int64_t epochSeconds);
// The epoch seconds of a stored time; nullopt when it is not in that form.
std::optional<std::int64_t> parseTimestamp(const std::string& stored);
inline std::string nowTimestamp() { return formatTimestamp(nowEpochSeconds()); }

}  // namespace zibo::store
