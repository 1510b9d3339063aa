#pragma once
// The compiled-in web bundle as the bundle step generates it: one record per file of the
// client build, its compressed bytes living in one read-only blob.
#include <cstddef>
#include <cstdint>

namespace zibo::bundle_data {

struct Record {
  const char* path;          // absolute path inside the bundle, e.g. "/index.html"
  std::size_t offset;        // start of the Brotli stream inside the blob
  std::size_t compressed_size;
  std::size_t original_size; // lets the reader allocate the decompressed bytes once
};

const Record* records() noexcept;
std::size_t record_count() noexcept;
const std::uint8_t* blob() noexcept;

}  // namespace zibo::bundle_data
