#include "preview/AddressPolicy.h"
#include "preview/PageMeta.h"
#include "preview/WebAddress.h"

#include <gtest/gtest.h>

using namespace zibo::preview;

TEST(LinkPreviewAddressPolicy, OnlyPublicAddressesAreFetched) {
  const AddressPolicy policy;
  struct Case {
    const char* address;
    bool permitted;
  };
  const Case cases[] = {
      {"93.184.216.34", true},
      {"8.8.8.8", true},
      {"2606:4700:4700::1111", true},
      {"127.0.0.1", false},
      {"127.9.9.9", false},
      {"0.0.0.0", false},
      {"10.1.2.3", false},
      {"172.16.0.1", false},
      {"172.31.255.255", false},
      {"172.32.0.1", true},
      {"192.168.1.1", false},
      {"169.254.169.254", false},  // cloud metadata
      {"100.64.0.1", false},
      {"224.0.0.1", false},
      {"255.255.255.255", false},
      {"::1", false},
      {"::", false},
      {"::ffff:127.0.0.1", false},  // IPv4-mapped loopback
      {"::ffff:8.8.8.8", true},
      {"64:ff9b::a00:1", false},  // NAT64 of 10.0.0.1
      {"2002:c0a8:101::1", false},  // 6to4 of 192.168.1.1
      {"fe80::1", false},
      {"fd00::1", false},
      {"ff02::1", false},
      {"2001:db8::1", false},
      {"localhost", false},  // names are checked after resolution, never as text
  };
  for (const auto& c : cases) EXPECT_EQ(policy.permits(c.address), c.permitted) << c.address;

  const AddressPolicy withException({"127.0.0.2"});
  EXPECT_TRUE(withException.permits("127.0.0.2"));
  EXPECT_FALSE(withException.permits("127.0.0.1"));
}

TEST(LinkPreviewAddresses, OnlyAbsoluteWebAddressesAreRead) {
  struct Case {
    const char* text;
    const char* expected;  // nullptr: refused
  };
  const Case cases[] = {
      {"https://Example.COM/a?b=1#frag", "https://example.com/a?b=1"},
      {"http://example.com", "http://example.com/"},
      {"http://example.com:8080/x", "http://example.com:8080/x"},
      {"http://[::1]:80/", "http://[::1]:80/"},
      {"javascript:alert(1)", nullptr},
      {"data:text/html,<b>x</b>", nullptr},
      {"ftp://example.com/", nullptr},
      {"file:///etc/passwd", nullptr},
      {"http://user:secret@example.com/", nullptr},
      {"http://exa mple.com/", nullptr},
      {"http://example.com:99999/", nullptr},
      {"http:///nohost", nullptr},
  };
  for (const auto& c : cases) {
    auto parsed = parseWebAddress(c.text);
    if (c.expected) {
      ASSERT_TRUE(parsed) << c.text;
      EXPECT_EQ(parsed->text(), c.expected);
    } else {
      EXPECT_FALSE(parsed) << c.text;
    }
  }

  auto base = *parseWebAddress("https://site.com/blog/post?id=1");
  EXPECT_EQ(resolveReference(base, "/img/a.png")->text(), "https://site.com/img/a.png");
  EXPECT_EQ(resolveReference(base, "a.png")->text(), "https://site.com/blog/a.png");
  EXPECT_EQ(resolveReference(base, "//cdn.site.com/x.png")->text(), "https://cdn.site.com/x.png");
  EXPECT_EQ(resolveReference(base, "http://other.com/")->text(), "http://other.com/");
  EXPECT_FALSE(resolveReference(base, "javascript:alert(1)"));
  EXPECT_FALSE(resolveReference(base, " data:image/png;base64,AAAA"));
}

TEST(LinkPreviewPageMeta, ReadsCardFieldsAsPlainText) {
  const auto page = *parseWebAddress("https://news.site.com/story/1");
  const std::string html = R"(<!doctype html><html><head>
    <!-- <meta property="og:title" content="commented out"> -->
    <title>  Fallback   title </title>
    <meta property="og:title" content="Caf&eacute; &amp; &lt;b&gt;bold&lt;/b&gt; &#128512;">
    <META NAME="description" CONTENT='Uma descri&ccedil;&atilde;o
       em duas linhas'>
    <meta property="og:image" content="/images/cover.jpg">
    <meta property="og:site_name" content="Site de Notícias">
    <link rel="shortcut icon" href="https://cdn.site.com/fav.png">
    <script>var s = "<meta property='og:description' content='from script'>";</script>
    </head><body><meta property="og:description" content="in body"></body></html>)";
  auto meta = readPageMeta(html, page);
  // Unknown entities stay as written; markup in a value stays text.
  EXPECT_EQ(meta.title, "Caf&eacute; & <b>bold</b> 😀");
  EXPECT_EQ(meta.description, "Uma descri&ccedil;&atilde;o em duas linhas");
  EXPECT_EQ(meta.siteName, "Site de Notícias");
  ASSERT_TRUE(meta.image);
  EXPECT_EQ(meta.image->text(), "https://news.site.com/images/cover.jpg");
  ASSERT_TRUE(meta.favicon);
  EXPECT_EQ(meta.favicon->text(), "https://cdn.site.com/fav.png");

  auto plain = readPageMeta("<title>Só o título</title><meta property=og:image content=javascript:alert(1)>", page);
  EXPECT_EQ(plain.title, "Só o título");
  EXPECT_FALSE(plain.image);
  EXPECT_EQ(plain.favicon->text(), "https://news.site.com/favicon.ico");

  EXPECT_EQ(readPageMeta("<title>" + std::string(1000, 'a') + "</title>", page).title.size(), 300 + std::string("…").size());
  EXPECT_EQ(asUtf8("caf\xE9"), "café");
  EXPECT_EQ(asUtf8("café"), "café");
}
