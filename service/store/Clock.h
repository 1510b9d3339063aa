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
// An ISO 8601 date-time from outside ("2025-03-01T12:30", seconds and a fraction optional,
// "T" or a space between date and time) as epoch seconds; a time without a zone ("Z",
// "+03:00", "-0300") is UTC, and a fraction of a second is dropped. Nullopt when malformed
// or not a real date.
std::optional<std::int64_t> parseIsoDateTime(const std::string& text);

}  // namespace zibo::store
