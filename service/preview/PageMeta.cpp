/*
 * Picks a page's title, description, site name, image and icon out of raw HTML without building a
 * document tree. readPageMeta walks from one "<" to the next, collecting meta values, the title
 * text and the first icon link, and afterwards chooses among them by preference. Values stay as
 * written while scanning; entities are decoded at the end, by cleanText for text and directly for
 * the image and icon addresses. asUtf8 is a separate step for turning a page's bytes into UTF-8,
 * which cleanText relies on when it cuts text.
 */
#include "preview/PageMeta.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

namespace zibo::preview {

namespace {

constexpr std::size_t kMaxTitle = 300;
constexpr std::size_t kMaxDescription = 600;
constexpr std::size_t kMaxSiteName = 120;

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the sequence length: 0xC3 >> 5 is 0x6, so two bytes; 0xE2 >> 4
    // is 0xE, so three. Zero marks a byte that cannot start a character, such as a stray
    // continuation byte.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

void appendUtf8(std::string& out, std::uint32_t code) {
  // Zero, surrogates and values past the Unicode range become the replacement character U+FFFD.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // U+20AC takes this branch and becomes E2 82 AC: four bits in the lead byte, then six in each
    // of the other two.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// One pass, and decoded output is not read again, so "&amp;lt;" gives "&lt;" and not "<". Anything
// unrecognised is kept as written: the "&" is copied and the scan goes on with the character after
// it.
std::string decodeEntities(std::string_view text) {
  static const std::map<std::string, std::uint32_t, std::less<>> named = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '},
      {"ndash", 0x2013}, {"mdash", 0x2014}, {"hellip", 0x2026}, {"laquo", 0xAB}, {"raquo", 0xBB},
      {"copy", 0xA9}, {"reg", 0xAE}, {"trade", 0x2122}, {"rsquo", 0x2019}, {"lsquo", 0x2018},
      {"rdquo", 0x201D}, {"ldquo", 0x201C}, {"middot", 0xB7}, {"bull", 0x2022}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const auto semicolon = text.find(';', i);
    // The distance limit keeps a lone "&" from pairing with a semicolon far along in the text. It
    // also holds a numeric entity to eight digits, so stoul below cannot overflow.
    if (semicolon == std::string_view::npos || semicolon - i > 10) {
      out += '&';
      continue;
    }
    const auto name = text.substr(i + 1, semicolon - i - 1);
    std::optional<std::uint32_t> code;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const auto digits = name.substr(hex ? 2 : 1);
      // stoul throws when it finds no digits, so "&#x;" and "&#12a;" must be turned away here.
      // Values past the Unicode range are clamped to 0x110000, which appendUtf8 turns into U+FFFD.
      if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](unsigned char c) {
            return hex ? std::isxdigit(c) != 0 : std::isdigit(c) != 0;
          }))
        code = static_cast<std::uint32_t>(std::min<unsigned long>(std::stoul(std::string(digits), nullptr, hex ? 16 : 10), 0x110000));
    } else if (auto it = named.find(name); it != named.end()) {
      code = it->second;
    }
    if (!code) {
      out += '&';
      continue;
    }
    appendUtf8(out, *code);
    // The loop's own increment then steps past the semicolon.
    i = semicolon;
  }
  return out;
}

// Entities decoded, control characters and runs of whitespace made one space, trimmed and
// cut at `limit` bytes on a character boundary.
std::string cleanText(std::string_view raw, std::size_t limit) {
  const auto decoded = decodeEntities(raw);
  std::string out;
  bool space = false;
  for (char ch : decoded) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == ' ' || c == 0x7F) {
      // A space is only remembered here and written before the next visible character. So leading
      // and trailing blanks vanish, and " a \n b " becomes "a b".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += ch;
  }
  if (out.size() > limit) {
    // If the byte at the limit continues a character, the cut moves back to that character's first
    // byte. With a limit of 300 and a three-byte character starting at 299, the text is cut to 299
    // bytes.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
    out.resize(end);
    // The ellipsis comes on top of the limit and adds three bytes in UTF-8.
    out += "…";
  }
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

using Attributes = std::map<std::string, std::string>;

// The attributes of a tag body ("meta property=og:title content='x'").
Attributes attributesOf(std::string_view tag) {
  Attributes out;
  std::size_t i = 0;
  while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;  // the tag name
  while (i < tag.size()) {
    while (i < tag.size() && (std::isspace(static_cast<unsigned char>(tag[i])) || tag[i] == '/')) ++i;
    const auto nameStart = i;
    while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i])) && tag[i] != '=' && tag[i] != '/') ++i;
    const auto name = lower(tag.substr(nameStart, i - nameStart));
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    std::string value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        const char quote = tag[i++];
        const auto end = tag.find(quote, i);
        // A quote that is not closed takes the rest of the tag as its value.
        value = std::string(tag.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
        i = end == std::string_view::npos ? tag.size() : end + 1;
      } else {
        const auto start = i;
        while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        value = std::string(tag.substr(start, i - start));
      }
    }
    // The first of two attributes with the same name wins. One without "=" is stored with an empty
    // value, so count still finds it.
    if (!name.empty() && !out.count(name)) out[name] = value;
    if (name.empty()) ++i;
  }
  return out;
}

// Compares whole words: "shortcut icon" contains "icon", "mask-icon" does not. The word must be
// lower case, as callers pass a lowered list.
bool hasWord(const std::string& list, std::string_view word) {
  std::size_t start = 0;
  while (start < list.size()) {
    auto end = list.find(' ', start);
    if (end == std::string::npos) end = list.size();
    if (std::string_view(list).substr(start, end - start) == word) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string asUtf8(std::string_view bytes) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  // Bytes that are not valid UTF-8 are read as Latin-1, where each byte's value is its code point:
  // 0xE9 becomes C3 A9.
  for (unsigned char c : bytes) appendUtf8(out, c);
  return out;
}

PageMeta readPageMeta(std::string_view html, const WebAddress& page) {
  std::map<std::string, std::string> meta;  // first value of each meta name or property
  std::string titleTag, icon;
  // Lowering works byte by byte and keeps the length, so a position found in this copy is valid in
  // html too. Tags are matched here, while values are cut from html and keep their case.
  const auto lowered = lower(html);
  std::size_t at = 0;
  while ((at = lowered.find('<', at)) != std::string::npos) {
    if (lowered.compare(at, 4, "<!--") == 0) {
      const auto end = lowered.find("-->", at + 4);
      // An unclosed comment ends the scan, but what was found before it is still used.
      if (end == std::string::npos) break;
      at = end + 3;
      continue;
    }
    const auto close = lowered.find('>', at);
    if (close == std::string::npos) break;
    const auto tag = html.substr(at + 1, close - at - 1);
    // Six characters are enough to see that the tag name ends after "meta" or "link": "<meta name"
    // matches, "<metadata" does not.
    const auto name = lowered.substr(at + 1, std::min<std::size_t>(close - at - 1, 6));
    if (name.starts_with("meta") && (name.size() == 4 || std::isspace(static_cast<unsigned char>(name[4])))) {
      auto attributes = attributesOf(tag);
      // property is preferred to name when a tag has both; with neither, the key is empty and the
      // tag is skipped.
      auto key = lower(attributes.count("property") ? attributes["property"] : attributes["name"]);
      if (!key.empty() && attributes.count("content") && !meta.count(key)) meta[key] = attributes["content"];
    } else if (name.starts_with("link") && (name.size() == 4 || std::isspace(static_cast<unsigned char>(name[4])))) {
      auto attributes = attributesOf(tag);
      const auto rel = lower(attributes["rel"]);
      if (icon.empty() && (hasWord(rel, "icon") || hasWord(rel, "apple-touch-icon"))) icon = attributes["href"];
    } else if (titleTag.empty() && lowered.compare(at, 6, "<title") == 0 &&
               (lowered[at + 6] == '>' || std::isspace(static_cast<unsigned char>(lowered[at + 6])))) {
      // Without a closing tag the rest of the page is taken, and cleanText later cuts it to the
      // title limit.
      const auto end = lowered.find("</title", close);
      titleTag = std::string(html.substr(close + 1, end == std::string::npos ? std::string::npos : end - close - 1));
    } else if (lowered.compare(at, 7, "<script") == 0 || lowered.compare(at, 6, "<style") == 0) {
      // Their contents are not markup: skip to the closing tag.
      const bool script = lowered.compare(at, 7, "<script") == 0;
      const auto end = lowered.find(script ? "</script" : "</style", close);
      if (end == std::string::npos) break;
      // Stops at the closing tag itself, which the next round skips like any other tag. Text such
      // as "<meta" inside a script is thus not taken for markup.
      at = end;
      continue;
    } else if (lowered.compare(at, 5, "<body") == 0 && !meta.empty() && !titleTag.empty()) {
      // If the title or every meta tag is still missing, the scan continues into the body instead.
      break;  // everything a preview reads sits in the head
    }
    at = close + 1;
  }

  // The order of the keys is the order of preference. An empty value is passed over, so an empty
  // og:title still lets twitter:title count.
  auto first = [&](std::initializer_list<const char*> keys) {
    for (const char* key : keys)
      if (auto it = meta.find(key); it != meta.end() && !it->second.empty()) return it->second;
    return std::string();
  };
  PageMeta out;
  out.title = cleanText(first({"og:title", "twitter:title"}), kMaxTitle);
  if (out.title.empty()) out.title = cleanText(titleTag, kMaxTitle);
  out.description = cleanText(first({"og:description", "twitter:description", "description"}), kMaxDescription);
  out.siteName = cleanText(first({"og:site_name", "application-name"}), kMaxSiteName);
  if (auto image = first({"og:image", "og:image:url", "og:image:secure_url", "twitter:image"}); !image.empty())
    out.image = resolveReference(page, decodeEntities(image));
  // A page that names no icon gets the customary path at the root of its site; whether anything is
  // there is not checked here.
  out.favicon = resolveReference(page, icon.empty() ? "/favicon.ico" : decodeEntities(icon));
  return out;
}

}  // namespace zibo::preview
