#pragma once
// The one reading of a request's target. It is made once, as soon as the headers are in,
// and everything that looks at the path reads it: the router, the per-route body limits,
// the request log and its redaction, and so the rate limits of the routes. Reading the raw
// target anywhere else would let a second spelling of a path ("/api//x", "%78") reach a
// route while slipping past what was decided for it.
#include <optional>
#include <string>
#include <string_view>

namespace zibo::http {

struct RequestTarget {
  // Decoded: "/" and the non-empty segments joined by "/"; "/" alone for the root. No
  // segment holds "/", a NUL or another control character, and none is "." or "..".
  std::string path;
  std::string query;  // raw, without '?'
};

// Nullopt for a target to refuse: one that does not start with "/", a broken %-escape, an
// escape that decodes to "/", NUL or another control character, or a "." or ".." segment.
// Empty segments ("//", a trailing "/") are dropped, as the router always did.
std::optional<RequestTarget> canonicalTarget(std::string_view target);

}  // namespace zibo::http
