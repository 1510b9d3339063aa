/*
 * Checks, through one table of served paths and expected types, that content_type_for chooses the
 * type from the extension of the last path segment, ignoring case, and otherwise answers
 * application/octet-stream.
 */
#include "bundle/content_type.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using app_lib::bundle::content_type_for;

TEST(ContentType, FollowsTheExtensionOfTheServedPath) {
  // In assets.d/file the only dot belongs to the folder, so taking whatever follows the last dot
  // of the whole path would give "d/file" as an extension; the row pins the fallback type instead.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"index.html", "text/html; charset=utf-8"},
      {"assets/index-D-JYP0OP.js", "text/javascript; charset=utf-8"},
      {"assets/pdf.worker-x1.mjs", "text/javascript; charset=utf-8"},
      {"assets/index-abc.css", "text/css; charset=utf-8"},
      {"locales/en/translation.json", "application/json"},
      {"assets/logo.svg", "image/svg+xml"},
      {"assets/favicon-VXNRV9BV.png", "image/png"},
      {"assets/KaTeX_Main-Regular.woff2", "font/woff2"},
      {"assets/KaTeX_Main-Regular.woff", "font/woff"},
      {"assets/KaTeX_Main-Regular.ttf", "font/ttf"},
      {"fonts/adventure/Adventure.otf", "font/otf"},
      {"SFX/notification.mp3", "audio/mpeg"},
      {"locales/pop.m4a", "audio/mp4"},
      {"ASSETS/SHOUT.PNG", "image/png"},
      {"assets/no-extension", "application/octet-stream"},
      {"assets.d/file", "application/octet-stream"},
      {"weird.unknown", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}
