/*
 * Checks the two steps of reading a form: multipartBoundary takes the boundary from the
 * Content-Type value, and parseMultipart uses it to split the body into fields and files, or
 * returns nothing if the body is broken.
 */
#include "http/Multipart.h"

#include <gtest/gtest.h>

using namespace zibo::http;

namespace {
const std::string kBody =
    "--XyZ\r\n"
    "Content-Disposition: form-data; name=\"_method\"\r\n\r\n"
    "PUT\r\n"
    "--XyZ\r\n"
    "Content-Disposition: form-data; name=\"tags[]\"\r\n\r\n"
    "a\r\n"
    "--XyZ\r\n"
    "Content-Disposition: form-data; name=\"tags[]\"\r\n\r\n"
    "b\r\n"
    "--XyZ\r\n"
    "Content-Disposition: form-data; name=\"profile_picture\"; filename=\"me \\\"1\\\".png\"\r\n"
    "Content-Type: image/png\r\n\r\n"
    "\x89PNG\r\n--not-a-boundary\r\n\r\n"
    "--XyZ--\r\n";
}

TEST(Multipart, ReadsTheBoundaryFromTheContentType) {
  EXPECT_EQ(multipartBoundary("multipart/form-data; boundary=XyZ"), "XyZ");
  // The media type matches in any letter case, other parameters may come first, and the quotes are
  // not part of the boundary.
  EXPECT_EQ(multipartBoundary("Multipart/Form-Data; charset=utf-8; boundary=\"a b\""), "a b");
  EXPECT_EQ(multipartBoundary("application/json"), std::nullopt);
  EXPECT_EQ(multipartBoundary("multipart/form-data"), std::nullopt);
}

TEST(Multipart, SplitsFieldsAndFilesKeepingBinaryContent) {
  auto form = parseMultipart(kBody, "XyZ");
  ASSERT_TRUE(form);
  // The repeated "tags[]" stays as two entries in body order, so with _method there are three; the
  // file is kept apart from them.
  ASSERT_EQ(form->fields.size(), 3u);
  EXPECT_EQ(form->fields[0], std::make_pair(std::string("_method"), std::string("PUT")));
  EXPECT_EQ(form->fields[2].second, "b");
  const auto* file = form->file("profile_picture");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->filename, "me \"1\".png");
  EXPECT_EQ(file->contentType, "image/png");
  // The body has two CRLFs before the closing delimiter. The last belongs to the delimiter, so one
  // remains in the data. The line starting with "--" is content too, as it does not go on with the
  // boundary.
  EXPECT_EQ(file->data, "\x89PNG\r\n--not-a-boundary\r\n");
}

TEST(Multipart, RefusesBrokenBodies) {
  // In order: no delimiter, a part that is never closed, a missing name, a disposition other than
  // form-data, and a header line without a colon.
  for (const std::string& body : {
           std::string("no boundary at all"),
           std::string("--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nunterminated"),
           std::string("--XyZ\r\nContent-Disposition: form-data\r\n\r\nx\r\n--XyZ--"),
           std::string("--XyZ\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nx\r\n--XyZ--"),
           std::string("--XyZ\r\nno colon here\r\n\r\nx\r\n--XyZ--"),
       })
    EXPECT_FALSE(parseMultipart(body, "XyZ")) << body;
  // A closing delimiter alone is a valid form with no parts, which callers must tell from a
  // refused body.
  auto empty = parseMultipart("--XyZ--\r\n", "XyZ");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->fields.empty());
}
