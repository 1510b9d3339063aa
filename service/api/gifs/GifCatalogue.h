#pragma once
// The pictures of the local stand-in for the GIF search service: a handful of small
// animated GIFs drawn when the service starts, each in four sizes, found by the words of
// their titles. Read-only once built.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zibo::api {

struct GifRendition {
  std::string bytes;
  int width = 0;
  int height = 0;
};

struct GifEntry {
  std::int64_t id = 0;
  std::string title;
  std::string slug;
  std::map<std::string, GifRendition> sizes;  // "xs", "sm", "md", "hd"
};

// Lower case with the accents of Portuguese letters taken off: "Café" → "cafe".
std::string foldForSearch(std::string_view text);

class GifCatalogue {
 public:
  GifCatalogue();

  const std::vector<GifEntry>& all() const { return entries_; }
  // The entries with every word of the query at the start of a word of their title or slug
  // (case and accents aside); all of them for an empty query.
  std::vector<const GifEntry*> search(std::string_view query) const;
  // A rendition by its file name, "<slug>-<size>.gif".
  const GifRendition* file(std::string_view name) const;

 private:
  std::vector<GifEntry> entries_;
};

}  // namespace zibo::api
