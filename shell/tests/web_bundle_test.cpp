/*
 * Exercises the lookup and decompression of web assets held as a table of Brotli-compressed
 * entries. A fixture compresses a few small files and builds a bundle from them; the tests then
 * ask it for names through resolve and for decompressed content through serve. Separate tests
 * cover a table without an entry page, an entry whose bytes do not decompress, and the table
 * compiled into the app.
 */
#include "bundle/web_bundle.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using app_lib::bundle::Entry;
using app_lib::bundle::WebBundle;

namespace {

std::vector<std::uint8_t> compress(const std::string& text) {
  // The library's bound for this input size, plus some slack, sets the buffer's capacity.
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  // The size argument works both ways: it goes in as the buffer's capacity and comes back as the
  // compressed length.
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  // Cuts off the unused tail so that an entry's bytes end where the compressed stream ends.
  out.resize(size);
  return out;
}

// A small bundle shaped like the client build.
class FixtureBundle {
 public:
  // The paths are chosen for the lookup cases below: one has a space for percent-decoding, and
  // about.html and docs/index.html let a request without an extension or file name succeed.
  FixtureBundle() {
    add("/index.html", "<!doctype html><div id=\"root\"></div>");
    add("/assets/index-D-JYP0OP.js", "console.log('app')");
    add("/locales/en/translation.json", "{\"hello\":\"Hello\"}");
    add("/locales/pt-BR/translation.json", "{\"hello\":\"Olá\"}");
    add("/SFX/new message.mp3", "ID3");
    add("/about.html", "about");
    add("/docs/index.html", "docs");
    std::vector<WebBundle::Source> sources;
    for (const auto& [path, bytes] : compressed_) {
      // The second value is the uncompressed length in bytes, not characters: the pt-BR
      // translation has 15 characters but counts 16, since "á" takes two bytes in UTF-8.
      sources.push_back({path, Entry{bytes, originals_.at(path).size()}});
    }
    bundle_ = std::make_unique<WebBundle>(sources);
  }
  const WebBundle& bundle() const { return *bundle_; }

 private:
  void add(const std::string& path, const std::string& content) {
    originals_[path] = content;
    compressed_[path] = compress(content);
  }
  std::map<std::string, std::string> originals_;
  // Declared before bundle_, so these buffers are destroyed after it and stay valid for its whole
  // life, even if its entries only refer to them.
  std::map<std::string, std::vector<std::uint8_t>> compressed_;
  std::unique_ptr<WebBundle> bundle_;
};

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

TEST(WebBundle, ResolvesRequestPathsThroughTheFallbackChain) {
  FixtureBundle fixture;
  // Expected names have no leading slash although the table's paths do; serve, by contrast,
  // reports its path with the slash. "/about" matches no entry as it stands and ends at
  // about.html, "/docs" ends at docs/index.html, and a name that matches nothing ends at
  // index.html.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "index.html"},
      {"/", "index.html"},
      {"", "index.html"},
      {"/assets/index-D-JYP0OP.js", "assets/index-D-JYP0OP.js"},
      {"/about", "about.html"},
      {"/docs", "docs/index.html"},
      // Client routes after a reload load the entry page.
      {"/c/8f14e45f-ceea-4d6a-9c1b-2f4e8b9a0c11/chat/1/messages", "index.html"},
      {"/login", "index.html"},
      // Query and fragment never take part in the lookup.
      {"/assets/index-D-JYP0OP.js?v=2#top", "assets/index-D-JYP0OP.js"},
      {"/locales/en/translation.json#x", "locales/en/translation.json"},
      // Percent-encoding is decoded; malformed escapes are kept and simply miss.
      {"/SFX/new%20message.mp3", "SFX/new message.mp3"},
      {"/locales/pt%2DBR/translation.json", "locales/pt-BR/translation.json"},
      {"/assets/%zz.js", "index.html"},
      {"/assets/%", "index.html"},
      // Paths are names in the table, never file-system paths.
      {"/../../etc/passwd", "index.html"},
      {"/assets/../index.html", "index.html"},
      {"/%2e%2e/%2e%2e/etc/passwd", "index.html"},
      {"//etc/passwd", "index.html"},
      {"/index.html%00.png", "index.html"},
  };
  for (const auto& [request, expected] : cases) {
    // The request is printed on failure, since the loop gives all cases the same source line.
    EXPECT_EQ(fixture.bundle().resolve(request), expected) << request;
  }
}

TEST(WebBundle, ServesDecompressedBytesWithTheFoundPathsType) {
  FixtureBundle fixture;
  const auto script = fixture.bundle().serve("/assets/index-D-JYP0OP.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(text_of(script->body), "console.log('app')");
  EXPECT_EQ(script->content_type, "text/javascript; charset=utf-8");

  const auto translation = fixture.bundle().serve("/locales/pt-BR/translation.json");
  ASSERT_TRUE(translation);
  EXPECT_EQ(text_of(translation->body), "{\"hello\":\"Olá\"}");
  EXPECT_EQ(translation->content_type, "application/json");

  // The fallback answers as the entry page, typed by the path found, not the path asked.
  const auto route = fixture.bundle().serve("/c/abc/notes.json");
  ASSERT_TRUE(route);
  EXPECT_EQ(route->path, "/index.html");
  EXPECT_EQ(route->content_type, "text/html; charset=utf-8");
}

TEST(WebBundle, WithoutAnEntryPageNothingResolves) {
  const auto bytes = compress("x");
  // The entry is valid, with 1 as the uncompressed length of "x"; only the entry page that ends
  // the fallback chain is absent. Both calls must then return an empty result rather than throw.
  const WebBundle::Source sources[] = {{"/assets/a.js", Entry{bytes, 1}}};
  const WebBundle bundle(sources);
  EXPECT_FALSE(bundle.resolve("/missing"));
  EXPECT_FALSE(bundle.serve("/missing"));
}

TEST(WebBundle, CorruptEntryFailsInsteadOfServingGarbage) {
  const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5};
  const WebBundle::Source sources[] = {{"/index.html", Entry{garbage, 10}}};
  const WebBundle bundle(sources);
  // The path itself is found, so the failure comes from decompression. It is thrown, which keeps a
  // damaged entry distinct from the empty result that means nothing was found.
  EXPECT_THROW(bundle.serve("/"), std::runtime_error);
}

TEST(WebBundle, CompiledInTableHoldsTheClientEntryPage) {
  const auto bundle = WebBundle::compiled_in();
  const auto page = bundle.serve("/");
  ASSERT_TRUE(page);
  const auto html = text_of(page->body);
  // These strings tie the test to the client's page: changing its language, root element id or
  // title means changing them here too.
  EXPECT_NE(html.find("<html lang=\"pt-BR\">"), std::string::npos);
  EXPECT_NE(html.find("id=\"root\""), std::string::npos);
  EXPECT_NE(html.find("<title>Zibo</title>"), std::string::npos);
  for (const auto& path : bundle.paths()) {
    EXPECT_TRUE(bundle.serve(path)) << path;  // every entry decompresses
  }
}
