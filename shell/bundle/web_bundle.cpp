/*
 * Answers request paths from Brotli-compressed files held in memory. A path is stripped and
 * decoded, matched against a short list of candidate keys, and the entry found is decompressed
 * into a new buffer for the response. The map holds views of paths and compressed bytes, not
 * copies, so the storage behind the sources must outlive the bundle. Keys carry no leading slash;
 * the response path gets it back.
 */
#include "bundle/web_bundle.h"

#include <brotli/decode.h>

#include <stdexcept>

#include "bundle/content_type.h"
#include "web_bundle_data.h"

namespace app_lib::bundle {
namespace {

constexpr std::string_view kEntryPage = "index.html";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view without_query_or_fragment(std::string_view path) {
  return path.substr(0, path.find_first_of("?#"));
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  // One pass, so "%252F" becomes "%2F" and is not decoded again; "%4" or "%zz" is copied as it
  // stands.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i]);
  }
  return decoded;
}

std::vector<std::uint8_t> brotli_decompress(std::span<const std::uint8_t> compressed,
                                            std::size_t original_size) {
  std::vector<std::uint8_t> out(original_size);
  // Goes in as the buffer's capacity and comes back as the number of bytes written, so a stream
  // that ends short of original_size is rejected as well as one that overflows it.
  std::size_t out_size = out.size();
  const auto result =
      BrotliDecoderDecompress(compressed.size(), compressed.data(), &out_size, out.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || out_size != original_size) {
    throw std::runtime_error("corrupt bundle entry");
  }
  return out;
}

WebBundle::WebBundle(std::span<const Source> sources) {
  entries_.reserve(sources.size());
  for (const auto& source : sources) {
    auto key = source.path;
    if (key.starts_with('/')) key.remove_prefix(1);
    // emplace keeps the first entry when two sources share a path.
    entries_.emplace(key, source.entry);
  }
}

WebBundle WebBundle::compiled_in() {
  namespace data = zibo::bundle_data;
  std::vector<Source> sources;
  sources.reserve(data::record_count());
  for (std::size_t i = 0; i < data::record_count(); ++i) {
    const auto& record = data::records()[i];
    sources.push_back({record.path,
                       {{data::blob() + record.offset, record.compressed_size}, record.original_size}});
  }
  return WebBundle(sources);
}

const Entry* WebBundle::find(std::string_view path_without_slash) const {
  const auto it = entries_.find(path_without_slash);
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::string> WebBundle::resolve(std::string_view request_path) const {
  // The query is cut before decoding, so an encoded "%3F" stays part of the file name.
  std::string path = percent_decode(without_query_or_fragment(request_path));
  if (path.starts_with('/')) path.erase(0, 1);
  if (path.empty()) path = kEntryPage;

  // For "/chat/42?x=1" this tries "chat/42", "chat/42.html", "chat/42/index.html" and then
  // "index.html".
  for (std::string candidate : {path, path + ".html", path + "/index.html", std::string(kEntryPage)}) {
    if (find(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<Response> WebBundle::serve(std::string_view request_path) const {
  auto path = resolve(request_path);
  if (!path) return std::nullopt;
  // Not null: resolve only returns keys that find has just matched.
  const Entry* entry = find(*path);
  return Response{"/" + *path, content_type_for(*path),
                  brotli_decompress(entry->compressed, entry->original_size)};
}

std::vector<std::string_view> WebBundle::paths() const {
  std::vector<std::string_view> result;
  result.reserve(entries_.size());
  for (const auto& [path, entry] : entries_) result.push_back(path);
  return result;
}

}  // namespace app_lib::bundle
