#pragma once
// Fetches a web page for its preview, guarded: http(s) only; every connection checked
// against the address policy at the moment it is made (after name resolution, so a name
// that resolves to a private address is refused too); redirects followed by hand, each
// new address checked again; no proxy, no credentials, a size cap and a time cap.
// Blocking: run it on a fetch thread of its own, never on the I/O thread or a CPU worker.
#include "preview/AddressPolicy.h"
#include "preview/WebAddress.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace zibo::preview {

struct FetchLimits {
  std::size_t maxBytes = 1024 * 1024;  // what is read of a page; the rest is not needed
  std::chrono::milliseconds timeout{8000};  // for the whole fetch, redirects included
  int maxRedirects = 4;
};

enum class FetchOutcome { Fetched, Refused, Failed };

struct FetchedPage {
  FetchOutcome outcome = FetchOutcome::Failed;
  WebAddress address;       // where the page was found, after redirects
  std::string contentType;  // lower case, without parameters
  std::string body;         // at most maxBytes
};

FetchedPage fetchPage(const WebAddress& address, const AddressPolicy& policy, const FetchLimits& limits);

}  // namespace zibo::preview
