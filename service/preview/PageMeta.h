#pragma once
// What a link preview shows of a page, read from its HTML: the Open Graph and Twitter card
// fields, else the title and description tags, and the page's icon. Only text comes out:
// entities decoded, whitespace collapsed, lengths capped; addresses resolved against the
// page and kept only when they are http(s).
#include "preview/WebAddress.h"

#include <optional>
#include <string>
#include <string_view>

namespace zibo::preview {

struct PageMeta {
  std::string title;
  std::string description;
  std::string siteName;
  std::optional<WebAddress> image;
  std::optional<WebAddress> favicon;
};

PageMeta readPageMeta(std::string_view html, const WebAddress& page);

// Bytes of a page as UTF-8: kept when they already are, else read as Latin-1.
std::string asUtf8(std::string_view bytes);

}  // namespace zibo::preview
